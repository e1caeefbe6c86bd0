#!/usr/bin/env bash
# Pictures of the program as a user meets it, on a real X server with a window manager (Xvfb and
# openbox), driven by real key presses (xdotool), at each screen size given:
#   main-first-start-WxH.png   first start on a fresh data root: maximised, the sample project
#   graph-two-kinds-WxH.png    C LIFT and C VEL shown: two axes with units, the key
#   setup-dialog-WxH.png       Measure > Edit Measurement Setup on the General page
#   tests/gui/take_screenshots_x11.sh BUILD_DIR OUT_DIR [WxH...]   (default 1920x1080 1024x768)
# Needs xvfb, openbox, xdotool and imagemagick (import).
set -euo pipefail
build="$(cd "${1:?usage: take_screenshots_x11.sh BUILD_DIR OUT_DIR [WxH...]}" && pwd)"
out="${2:?usage: take_screenshots_x11.sh BUILD_DIR OUT_DIR [WxH...]}"
shift 2
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 1024x768)
mkdir -p "$out"
out="$(cd "$out" && pwd)"
snap() { /usr/bin/import -window root "$1"; echo "$1"; }
# The highlighted lobe's curves blink (450 ms on, 450 ms off): two frames half a blink apart, and
# the one with more drawn (the larger picture) is kept.
snap_shown() {
  /usr/bin/import -window root "$1.a.png"; sleep 0.45; /usr/bin/import -window root "$1.b.png"
  if [ "$(stat -c %s "$1.a.png")" -ge "$(stat -c %s "$1.b.png")" ]; then mv "$1.a.png" "$1"; rm -f "$1.b.png"
  else mv "$1.b.png" "$1"; rm -f "$1.a.png"; fi
  echo "$1"
}

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

display=:97
for size in "${sizes[@]}"; do
  work="$(mktemp -d)"
  Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!; pids+=("$xvfb")
  sleep 1
  export DISPLAY="$display"
  openbox >/dev/null 2>&1 &
  wm=$!; pids+=("$wm")
  sleep 1

  export RIDGELINE_DATA="$work/data" XDG_CONFIG_HOME="$work/config"
  "$build/src/cli/ridgeline-cli" make-samples "$RIDGELINE_DATA" >/dev/null
  # First start: an empty settings store and the sample project.
  QT_QPA_PLATFORM=xcb "$build/src/app/ridgeline" >/dev/null 2>&1 &
  app=$!; pids+=("$app")
  sleep 6
  snap "$out/main-first-start-$size.png"
  # The setup dialog through the menu, as a user opens it.
  xdotool search --sync --onlyvisible --pid "$app" --name Ridgeline windowactivate --sync >/dev/null 2>&1 || true
  xdotool key alt+m
  sleep 1
  xdotool key e
  sleep 3
  snap "$out/setup-dialog-$size.png"
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true

  # The graph with a second curve kind: C LIFT and C VEL of four lobes.
  {
    printf '[IDENTIFICATION]\r\nPurpose=Ridgeline Project File\r\n'
    printf '[CURVE LIST DATA]\r\nC LIFT Tag=-1\r\nC VEL Tag=-1\r\n'
    printf '[LOADED DATA]\r\nLobes Loaded=4\r\n'
    n=0
    for lobe in 1 -1 2 -2; do
      n=$((n + 1))
      printf 'Lobe %d File=%s\r\nLobe %d Shaft=1\r\nLobe %d Lobe=%d\r\nLobe %d Tag=-1\r\n' \
        "$n" "$RIDGELINE_DATA/LBF/SAMPLE.LBF" "$n" "$n" "$lobe" "$n"
    done
    printf 'Lobe 1Ref=-1\r\n'
  } > "$RIDGELINE_DATA/PRJ/LBF.PRJ"
  QT_QPA_PLATFORM=xcb "$build/src/app/ridgeline" >/dev/null 2>&1 &
  app=$!; pids+=("$app")
  sleep 6
  snap_shown "$out/graph-two-kinds-$size.png"
  kill "$app" "$wm" "$xvfb" 2>/dev/null || true
  wait "$app" "$wm" "$xvfb" 2>/dev/null || true
  rm -rf "$work"
done
