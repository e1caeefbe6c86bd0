#!/usr/bin/env bash
# Installs what is missing, builds everything with tests (sanitizers on), runs ctest.
set -euo pipefail
cd "$(dirname "$0")"

packages=(build-essential cmake ninja-build python3 libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev pkg-config libhidapi-dev libkissfft-dev
          qt6-base-dev qt6-serialport-dev qt6-svg-dev libgl1-mesa-dev
          fonts-dejavu-core locales dpkg-dev desktop-file-utils shared-mime-info ccache postgresql libpq-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi

# The comma-decimal tests take the German locale from the system; compiling it on the fly instead
# (their fallback) leaves glibc's search path allocated, which the leak checker reports.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && [ -w /etc/locale.gen ]; then
  sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null || echo "warning: the German locale could not be generated"
fi

build=${RIDGELINE_TEST_BUILD:-build-test}
# ccache is part of the packages above, so both builds always have the same launcher and ./run.sh after
# ./test.sh (or the other way round) reuses what it can. Paths below this folder are hashed relative to
# it and the working folder is left out, so a fresh clone elsewhere reuses an earlier build's objects.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# Warnings are errors here: the build a new user sees prints none.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DRIDGELINE_SANITIZE=ON -DRIDGELINE_BUILD_TESTS=ON -DRIDGELINE_WERROR=ON "${launcher[@]}"
cmake --build "$build" -j"$(nproc)"
cd "$build"
set +e
ctest --output-on-failure -j"$(nproc)"
status=$?
exit $status
