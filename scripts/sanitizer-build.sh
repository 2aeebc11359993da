# Sourced by sanitize.sh and fuzz.sh: the clang build under AddressSanitizer and
# UndefinedBehaviorSanitizer, with the fuzz targets, in its own folder.
source scripts/packages.sh
ondrel_require_packages "${ONDREL_SANITIZER_PACKAGES[@]}"

sanitizer_build=${ONDREL_SANITIZER_BUILD_DIR:-build-sanitize}

# Configures the sanitizer build and builds the given targets (all without any).
ondrel_sanitizer_build() {
    cmake -S . -B "$sanitizer_build" -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONDREL_FUZZ=ON -DONDREL_BUILD_BENCHMARKS=OFF >/dev/null
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake --build "$sanitizer_build" -j "$(nproc)" "${targets[@]}"
}
