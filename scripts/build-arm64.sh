#!/usr/bin/env bash
# Cross-builds the Linux plug-ins for 64-bit ARM (VST 2, VST 3, CLAP and LV2, with the editor)
# and their tests into build-arm64/, and runs the tests under QEMU's user-mode emulator. The
# LV2 descriptions come from the generator built for this machine (the build does that itself).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ondrel_require_packages "${ONDREL_ARM64_PACKAGES[@]}"

build=${ONDREL_ARM64_BUILD_DIR:-build-arm64}
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
