#!/usr/bin/env bash
# Builds a Release build and runs Ridgeline on the data root ($RIDGELINE_DATA, else ~/RidgelineApp when
# it exists, else $XDG_DATA_HOME/ridgeline: `ridgeline-cli data-root` tells).
#   ./run.sh              the desktop program on the data root (sample project and lobes on first run)
#   ./run.sh cli ARGS...  ridgeline-cli with ARGS
#   ./run.sh package      the Debian package of the Release build (build/ridgeline_<version>_<arch>.deb)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"

packages=(build-essential cmake ninja-build libsqlite3-dev pkg-config libhidapi-dev libkissfft-dev qt6-base-dev qt6-serialport-dev qt6-svg-dev libgl1-mesa-dev
          fonts-dejavu-core dpkg-dev ccache)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >&2
  apt-get install -y -qq "${missing[@]}" >&2
fi

# ccache is part of the packages above, so both builds always have the same launcher and ./run.sh after
# ./test.sh (or the other way round) reuses what it can. Paths below this folder are hashed relative to
# it and the working folder is left out, so a fresh clone elsewhere reuses an earlier build's objects.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DRIDGELINE_BUILD_TESTS=OFF \
      -DRIDGELINE_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build build -j"$(nproc)" >&2

if [ "${1:-}" = "package" ]; then
  (cd build && cpack -G DEB >&2)
  ls -t "$here"/build/ridgeline_*.deb | head -n 1
  exit 0
fi

cli="$here/build/src/cli/ridgeline-cli"
# The programs' own rule, so that the samples land where the program looks.
root="$("$cli" data-root)"
if [ ! -e "$root/LBF/SAMPLE.LBF" ]; then
  "$cli" make-samples "$root" >&2
fi

if [ "${1:-}" = "cli" ]; then
  shift
  exec "$cli" "$@"
fi
app="$here/build/src/app/ridgeline"
if [ -x "$app" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; }; then
  export RIDGELINE_DATA="$root"
  exec "$app" "$@"
fi
if [ -x "$app" ]; then
  echo "No display found (DISPLAY is not set): showing the command-line tool instead." >&2
  echo "Start the desktop program from a graphical session, or try: xvfb-run ./run.sh" >&2
fi
"$cli" --help
echo
echo "Example: the lobes of the sample file $root/LBF/SAMPLE.LBF"
echo "\$ ./run.sh cli lobes \"$root/LBF/SAMPLE.LBF\""
"$cli" lobes "$root/LBF/SAMPLE.LBF"
