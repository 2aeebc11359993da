#!/usr/bin/env bash
# Fuzzes each target (VST 2, VST3 and CLAP host calls on each effect) for ONDREL_FUZZ_SECONDS
# (25 by default) in the sanitizer build, starting from its seed corpus. A finding fails and
# leaves its input in <build>/fuzz-findings.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitizer-build.sh

fuzzers=(ondrel_lite_fuzzer ondrel_fuzzer ondrel_lite_vst3_fuzzer ondrel_vst3_fuzzer
         ondrel_lite_clap_fuzzer ondrel_clap_fuzzer)
seconds=${ONDREL_FUZZ_SECONDS:-25}
ondrel_sanitizer_build "${fuzzers[@]}"

findings="$sanitizer_build/fuzz-findings"
mkdir -p "$findings"
for fuzzer in "${fuzzers[@]}"; do
    # New inputs go to the build folder; the seeds in the repository stay as they are.
    corpus="$sanitizer_build/fuzz-corpus/$fuzzer"
    mkdir -p "$corpus"
    echo "Fuzzing $fuzzer for $seconds s"
    "$sanitizer_build/fuzz/$fuzzer" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
        -artifact_prefix="$findings/$fuzzer-" "$corpus" "fuzz/corpus/$fuzzer"
done
