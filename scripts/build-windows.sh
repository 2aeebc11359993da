#!/usr/bin/env bash
# Cross-builds the Windows plug-ins (Ondrel.dll, OndrelLite.dll) and their tests with MinGW-w64
# into build-windows/, and runs the tests under Wine, headless. The Wine prefix lives in the
# build folder, so the run needs nothing of the user's own.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ondrel_require_packages "${ONDREL_WINDOWS_PACKAGES[@]}"

build=${ONDREL_WINDOWS_BUILD_DIR:-build-windows}
source scripts/wine-environment.sh
ondrel_wine_environment "$build"

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)"
# Now and then Wine fails to start a program at all (no output, under a hundredth of a second);
# a test that fails twice in a row failed for its own reasons.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --repeat until-pass:2
