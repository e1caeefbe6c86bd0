# Writes the manual page and the bash completion of ridgeline-cli from what `ridgeline-cli --help`
# prints, so that both follow the command table without being kept by hand.
#   cmake -DCLI=path/to/ridgeline-cli -DMAN=out/ridgeline-cli.1.gz -DCOMPLETION=out/ridgeline-cli -P cli_from_help.cmake
# The help's first line is "ridgeline-cli VERSION - SUMMARY"; "Usage:" lines follow, then a paragraph,
# then "Commands:" with, per command, "  NAME USAGE" and an indented summary line.

cmake_minimum_required(VERSION 3.22)

execute_process(COMMAND "${CLI}" --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${CLI} --help failed (${rc})")
endif()
# Brackets and semicolons would upset CMake's lists: they travel as placeholders.
string(REPLACE ";" "@SEMI@" help "${help}")
string(REPLACE "[" "@LB@" help "${help}")
string(REPLACE "]" "@RB@" help "${help}")
string(REPLACE "\n" ";" lines "${help}")

function(restore out text)
  string(REPLACE "@SEMI@" ";" text "${text}")
  string(REPLACE "@LB@" "[" text "${text}")
  string(REPLACE "@RB@" "]" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Text for roff: backslashes escaped, hyphens as minus signs (options copy and paste correctly), a
# leading dot or quote kept from being read as a request.
function(roff out text)
  restore(text "${text}")
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  if(text MATCHES "^[.']")
    set(text "\\&${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

list(GET lines 0 first)
if(NOT first MATCHES "^ridgeline-cli ([^ ]+) - (.*)$")
  message(FATAL_ERROR "unexpected first help line: ${first}")
endif()
set(version "${CMAKE_MATCH_1}")
set(summary "${CMAKE_MATCH_2}")

set(state head)
set(usages "")
set(description "")
set(commands "")
foreach(line IN LISTS lines)
  if(state STREQUAL "head" AND line MATCHES "^Usage: +(.*)$")
    list(APPEND usages "${CMAKE_MATCH_1}")
    set(state usage)
  elseif(state STREQUAL "usage" AND line MATCHES "^ +ridgeline-cli (.*)$")
    list(APPEND usages "ridgeline-cli ${CMAKE_MATCH_1}")
  elseif(state STREQUAL "usage" AND line STREQUAL "")
    set(state description)
  elseif(state STREQUAL "description" AND line STREQUAL "Commands:")
    set(state commands)
  elseif(state STREQUAL "description")
    string(APPEND description "${line}\n")
  elseif(state STREQUAL "commands" AND line MATCHES "^  ([a-z][a-z0-9-]*) ?(.*)$")
    set(name "${CMAKE_MATCH_1}")
    list(APPEND commands "${name}")
    set(usage_${name} "${CMAKE_MATCH_2}")
  elseif(state STREQUAL "commands" AND line MATCHES "^      (.*)$")
    set(summary_${name} "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT commands)
  message(FATAL_ERROR "no commands found in the help of ${CLI}")
endif()

# ---- the manual page ----------------------------------------------------------------------------
roff(man_summary "${summary}")
set(man ".TH RIDGELINE\\-CLI 1 \"\" \"ridgeline-cli ${version}\" \"User Commands\"\n")
string(APPEND man ".SH NAME\nridgeline\\-cli \\- ${man_summary}\n.SH SYNOPSIS\n")
foreach(usage IN LISTS usages)
  string(REGEX REPLACE "^ridgeline-cli " "" usage "${usage}")
  roff(usage "${usage}")
  string(APPEND man ".B ridgeline\\-cli\n${usage}\n.br\n")
endforeach()
string(REPLACE "\n" ";" description_lines "${description}")
string(APPEND man ".SH DESCRIPTION\n")
foreach(line IN LISTS description_lines)
  if(NOT line STREQUAL "")
    roff(line "${line}")
    string(APPEND man "${line}\n")
  endif()
endforeach()
string(APPEND man ".SH COMMANDS\n")
foreach(name IN LISTS commands)
  roff(usage "${usage_${name}}")
  roff(text "${summary_${name}}")
  roff(roff_name "${name}")
  string(APPEND man ".TP\n\\fB${roff_name}\\fR ${usage}\n${text}\n")
endforeach()
string(APPEND man ".SH OPTIONS\n.TP\n.B \\-\\-help\nThe commands and their arguments; after a command, that command's usage.\n"
                  ".TP\n.B \\-\\-version\nThe program's version.\n"
                  ".SH ENVIRONMENT\n.TP\n.B RIDGELINE_DATA\nThe data root (see the data\\-root command).\n"
                  ".SH SEE ALSO\n.BR ridgeline (1)\n")
# Manual pages are installed compressed.
string(REGEX REPLACE "\\.gz$" "" man_page "${MAN}")
file(WRITE "${man_page}" "${man}")
if(NOT man_page STREQUAL MAN)
  set(IN "${man_page}")
  set(OUT "${MAN}")
  include(${CMAKE_CURRENT_LIST_DIR}/gzip_file.cmake)
endif()

# ---- the bash completion ------------------------------------------------------------------------
# From each usage: its options; the words its first argument may be (drdr|s96 ..., or the words after
# a lone "|"); and, for an option followed by a|b|c, the values of that option.
set(all_values "")
set(cases "")
foreach(name IN LISTS commands)
  string(REPLACE "@LB@" " " usage "${usage_${name}}")
  string(REPLACE "@RB@" " " usage "${usage}")
  string(REGEX REPLACE " +" ";" tokens "${usage}")
  set(options "")
  set(words "")
  set(previous "")
  set(index 0)
  foreach(token IN LISTS tokens)
    if(token STREQUAL "")
      continue()
    endif()
    if(token MATCHES "^(--[a-z0-9][a-z0-9_-]*)")
      list(APPEND options "${CMAKE_MATCH_1}")
    elseif(token STREQUAL "|")
      # separates alternatives: the next token may name one
    elseif(token MATCHES "\\|" OR index EQUAL 0 OR previous STREQUAL "|")
      string(REPLACE "|" ";" pieces "${token}")
      set(found "")
      foreach(piece IN LISTS pieces)
        if(piece MATCHES "^[a-z][a-z0-9-]*$")
          list(APPEND found "${piece}")
        endif()
      endforeach()
      if(previous MATCHES "^--[a-z]" AND found)
        list(JOIN found " " found)
        string(APPEND all_values "        ${previous}) values=\"${found}\" ;;\n")
      else()
        list(APPEND words ${found})
      endif()
    endif()
    set(previous "${token}")
    math(EXPR index "${index} + 1")
  endforeach()
  # The report kinds are named in the summary.
  if(summary_${name} MATCHES "KIND: ([a-z, -]+)\\.")
    string(REGEX REPLACE ", *" ";" kinds "${CMAKE_MATCH_1}")
    list(APPEND words ${kinds})
  endif()
  list(REMOVE_DUPLICATES options)
  list(REMOVE_DUPLICATES words)
  list(JOIN options " " options)
  list(JOIN words " " words)
  string(APPEND cases "        ${name}) words=\"${words}\"; options=\"${options}\" ;;\n")
endforeach()
list(JOIN commands " " command_words)

file(WRITE "${COMPLETION}" "# bash completion for ridgeline-cli ${version}, made from its --help when it was built.
_ridgeline_cli() {
    local cur=\"\${COMP_WORDS[COMP_CWORD]}\" prev=\"\${COMP_WORDS[COMP_CWORD-1]}\"
    if [ \"\$COMP_CWORD\" -eq 1 ]; then
        COMPREPLY=(\$(compgen -W \"${command_words} --help --version\" -- \"\$cur\"))
        return
    fi
    local words=\"\" options=\"\" values=\"\"
    case \"\${COMP_WORDS[1]}\" in
${cases}        *) return ;;
    esac
    case \"\$prev\" in
${all_values}        *) ;;
    esac
    if [ -n \"\$values\" ]; then
        COMPREPLY=(\$(compgen -W \"\$values\" -- \"\$cur\"))
    elif [[ \"\$cur\" == -* ]]; then
        COMPREPLY=(\$(compgen -W \"\$options --settings --metric --help\" -- \"\$cur\"))
    elif [ \"\$COMP_CWORD\" -eq 2 ] && [ -n \"\$words\" ]; then
        COMPREPLY=(\$(compgen -W \"\$words\" -- \"\$cur\"))
    else
        COMPREPLY=(\$(compgen -f -- \"\$cur\"))
    fi
}
complete -o filenames -F _ridgeline_cli ridgeline-cli
")
