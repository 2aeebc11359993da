#!/usr/bin/env bash
# Builds the tests that call the effects from several threads with clang under
# ThreadSanitizer and runs them. The races the design accepts are listed, with the reason, in
# scripts/thread-sanitizer-suppressions.txt; any other report fails.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ondrel_require_packages "${ONDREL_SANITIZER_PACKAGES[@]}"

build=${ONDREL_THREAD_SANITIZER_BUILD_DIR:-build-tsan}
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DONDREL_THREAD_SANITIZE=ON -DONDREL_BUILD_BENCHMARKS=OFF >/dev/null
# Only these: the tests that replace the allocator cannot link against the sanitizer's own.
cmake --build "$build" -j "$(nproc)" \
    --target ondrel_concurrency_test ondrel_hardening_test ardour_replay_test clap_state_test

export TSAN_OPTIONS="suppressions=$PWD/scripts/thread-sanitizer-suppressions.txt ${TSAN_OPTIONS:-}"
"$build/tests/hardening/ondrel_concurrency_test"
"$build/tests/hardening/ondrel_hardening_test" --gtest_filter='*Concurrent*'
"$build/tests/ardour/ardour_replay_test"
"$build/tests/clap/clap_state_test" --gtest_filter='*AnotherThread*'
