#!/usr/bin/env bash
# Takes the picture of the main window for the documentation: sample lobes made by ridgeline-cli,
# a project that opens eight of them, the program started offscreen with an empty settings store.
#   tests/gui/take_screenshot.sh BUILD_DIR [OUT.png]
set -euo pipefail
build="${1:?usage: take_screenshot.sh BUILD_DIR [OUT.png]}"
here="$(cd "$(dirname "$0")/../.." && pwd)"
out="${2:-$here/docs/help/main-window.png}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

export RIDGELINE_DATA="$work/data"
export XDG_CONFIG_HOME="$work/config"
"$build/src/cli/ridgeline-cli" make-samples "$RIDGELINE_DATA" >/dev/null
{
  printf '[IDENTIFICATION]\r\nPurpose=Ridgeline Project File\r\n'
  printf '[CURVE LIST DATA]\r\n'
  printf 'C LIFT Tag=-1\r\nV LIFT Tag=-1\r\nC VEL Tag=-1\r\n'
  printf '[LOADED DATA]\r\nLobes Loaded=8\r\n'
  n=0
  for lobe in 1 -1 2 -2 3 -3 4 -4; do
    n=$((n + 1))
    tag=0; [ $n -le 4 ] && tag=-1
    printf 'Lobe %d File=%s\r\nLobe %d Shaft=1\r\nLobe %d Lobe=%d\r\nLobe %d Tag=%s\r\n' \
      "$n" "$RIDGELINE_DATA/LBF/SAMPLE.LBF" "$n" "$n" "$lobe" "$n" "$tag"
  done
  printf 'Lobe 1Ref=-1\r\n'
} > "$RIDGELINE_DATA/PRJ/LBF.PRJ"

# A window of 1280 x 800 pixels (twips at 96 dpi) at the top left.
mkdir -p "$XDG_CONFIG_HOME/RidgelineApp"
printf '[Software]\nRidgelineApp\\MainLeft=0\nRidgelineApp\\MainTop=0\nRidgelineApp\\MainWidth=19200\nRidgelineApp\\MainHeight=12000\n' \
  > "$XDG_CONFIG_HOME/RidgelineApp/Ridgeline.conf"

mkdir -p "$(dirname "$out")"
QT_QPA_PLATFORM=offscreen ${RIDGELINE_RUNNER:-} "$build/src/app/ridgeline" --screenshot "$out"
echo "$out"

# The report window and the main dialogs, beside the main window's picture.
QT_QPA_PLATFORM=offscreen ${RIDGELINE_RUNNER:-} "$build/src/app/ridgeline" --dialog-screenshots "$(dirname "$out")"
ls "$(dirname "$out")"/lobe-editor*.png "$(dirname "$out")"/keyboard-entry.png "$(dirname "$out")"/open-lobes.png "$(dirname "$out")"/report-window.png "$(dirname "$out")"/options.png "$(dirname "$out")"/report-setup*.png

# The program as a user meets it, on a real X server with a window manager, when one can be started
# here: first start, the graph with two curve kinds and the setup dialog at two screen sizes.
if command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xdotool >/dev/null && [ -x /usr/bin/import ]; then
  "$here/tests/gui/take_screenshots_x11.sh" "$build" "$here/docs/screenshots" 1920x1080 1024x768
fi
