#!/usr/bin/env bash
# Builds everything with clang under AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test there, the fuzz targets' seed corpora included. Any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitizer-build.sh

ondrel_sanitizer_build
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# Leaks of the libraries our tools use, not ours, are listed there with the reason.
export LSAN_OPTIONS="suppressions=$PWD/scripts/leak-sanitizer-suppressions.txt ${LSAN_OPTIONS:-}"
ctest --test-dir "$sanitizer_build" --output-on-failure -j "$(nproc)"
