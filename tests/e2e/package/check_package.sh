#!/usr/bin/env bash
# End-to-end: the Debian package CPack makes from this build tree, unpacked with dpkg-deb into a
# temporary folder (never installed): programs, manual, desktop entry, icons, file types, manual page,
# bash completion and copyright are in place and sound, and the package states its dependencies.
#   check_package.sh BUILD_DIR CPACK
set -euo pipefail
build="$1"
cpack="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack could not make the package"
fi
debs=("$work"/out/ridgeline_*.deb)
[ -f "${debs[0]}" ] || fail "no ridgeline_*.deb in $(ls "$work/out")"
deb="${debs[0]}"

# Control data: name, the version of the programs inside, dependencies found from the linked libraries.
info="$(dpkg-deb -I "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = ridgeline ] || fail "package name"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libc6 libsqlite3-0 libqt6widgets6 libqt6core6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
grep -q "^ Description: camshaft measuring" <<<"$info" || fail "description:"$'\n'"$info"

root="$work/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/ridgeline usr/bin/ridgeline-cli \
         usr/share/applications/ridgeline.desktop \
         usr/share/icons/hicolor/scalable/apps/ridgeline.svg \
         usr/share/mime/packages/ridgeline.xml \
         usr/share/man/man1/ridgeline-cli.1.gz usr/share/man/man1/ridgeline.1.gz \
         usr/share/bash-completion/completions/ridgeline-cli \
         usr/share/doc/ridgeline/copyright \
         usr/share/ridgeline/help/index.html; do
  [ -f "$root/$f" ] || fail "$f is not in the package"
done

version="$(dpkg-deb -f "$deb" Version)"
[ "$("$root/usr/bin/ridgeline-cli" --version)" = "ridgeline-cli $version" ] || fail "ridgeline-cli --version"
[ "$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/ridgeline" --version)" = "ridgeline $version" ] || fail "ridgeline --version"

desktop-file-validate "$root/usr/share/applications/ridgeline.desktop" || fail "desktop-file-validate"

# Each PNG size is a PNG of that size (width and height in the IHDR chunk).
for size in 16 32 48 256; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/ridgeline.png"
  [ -f "$png" ] || fail "icon ${size}x${size} missing"
  expect="$(printf '89504e47%08x%08x' "$size" "$size")"
  got="$(od -An -tx1 -j0 -N4 "$png" | tr -d ' \n')$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')"
  [ "$got" = "$expect" ] || fail "icon ${size}x${size}: $got"
done

# The MIME database compiles, globs the three extensions and knows the lobe data file signature.
mkdir -p "$work/mime/packages"
cp "$root/usr/share/mime/packages/ridgeline.xml" "$work/mime/packages/"
update-mime-database "$work/mime" >/dev/null 2>&1 || fail "update-mime-database rejected ridgeline.xml"
for glob in "application/x-ridgeline-lobe-data:\*.lbf" "application/x-ridgeline-project:\*.prj" \
            "application/x-ridgeline-setup:\*.cdf"; do
  grep -q "$glob" "$work/mime/globs2" || fail "no glob $glob"
done
grep -aq $'C2Data\x1e' "$work/mime/magic" || fail "no lobe data file signature in the magic"
grep -q "MimeType=.*application/x-ridgeline-lobe-data" "$root/usr/share/applications/ridgeline.desktop" ||
  fail "the desktop entry does not open lobe data files"

# The manual page names every command of the help.
man="$(zcat "$root/usr/share/man/man1/ridgeline-cli.1.gz")"
grep -q '^\.TH RIDGELINE\\-CLI 1' <<<"$man" || fail "manual page header"
for cmd in $("$root/usr/bin/ridgeline-cli" --help | sed -n 's/^  \([a-z][a-z0-9-]*\).*/\1/p'); do
  grep -q "fB${cmd//-/\\\\-}\\\\fR" <<<"$man" || fail "manual page lacks $cmd"
done

# Bash completion: commands, a command's first word, its options and an option's values.
complete_line() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _ridgeline_cli; echo "${COMPREPLY[*]}"' \
    _ "$root/usr/share/bash-completion/completions/ridgeline-cli" "$@"
}
[ "$(complete_line ridgeline-cli mea)" = "measure" ] || fail "completing a command: $(complete_line ridgeline-cli mea)"
[ "$(complete_line ridgeline-cli import tr)" = "tracer" ] || fail "completing import's kind"
[ "$(complete_line ridgeline-cli report bylift)" = "bylift-cam bylift-valve" ] || fail "completing report's kind"
[ "$(complete_line ridgeline-cli measure --fr)" = "--front" ] || fail "completing an option"
[ "$(complete_line ridgeline-cli measure --front s)" = "serial" ] || fail "completing an option's value"

grep -q "Copyright" "$root/usr/share/doc/ridgeline/copyright" || fail "copyright file"
grep -q "LGPL-3" "$root/usr/share/doc/ridgeline/copyright" || fail "copyright file lacks Qt's licence"
echo "package checked: $(basename "$deb")"
