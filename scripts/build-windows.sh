#!/usr/bin/env bash
# Cross-builds the Windows plug-ins (Ondrel.dll, OndrelLite.dll) and their tests with MinGW-w64
# into build-windows/, and runs the tests under Wine, headless. The Wine prefix lives in the
# build folder, so the run needs nothing of the user's own.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ondrel_require_packages "${ONDREL_WINDOWS_PACKAGES[@]}"

build=${ONDREL_WINDOWS_BUILD_DIR:-build-windows}
export WINEPREFIX="$PWD/$build/wine-prefix"
mkdir -p "$WINEPREFIX"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer on the first start
unset DISPLAY WAYLAND_DISPLAY

# One server for every program of the run: otherwise each test waits for a new one to start
# and stop, and CTest waits on the pipe it inherits.
wineserver -p
trap 'wineserver -k || true' EXIT
wine cmd /c exit >/dev/null 2>&1  # sets the prefix up on the first run

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)"
# Now and then Wine fails to start a program at all (no output, under a hundredth of a second);
# a test that fails twice in a row failed for its own reasons.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --repeat until-pass:2
