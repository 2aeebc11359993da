#!/usr/bin/env bash
# Builds the release archives into dist/, each packed by cpack from the install rules: the
# Linux tarball and .deb from build/, the Windows ZIP from build-windows/ (cross-built here if
# need be), the ARM64 tarball from build-arm64/ when that build exists, and SHA256SUMS.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ondrel_require_packages "${ONDREL_WINDOWS_PACKAGES[@]}"

dist=dist
build=${ONDREL_BUILD_DIR:-build}
windows=${ONDREL_WINDOWS_BUILD_DIR:-build-windows}
arm64=${ONDREL_ARM64_BUILD_DIR:-build-arm64}

# pack BUILD [GENERATOR]: brings the build up to date and copies what its cpack makes to dist/.
pack() {
    local folder=$1 generator=()
    [ $# -gt 1 ] && generator=(-G "$2")
    cmake --build "$folder" -j "$(nproc)" >/dev/null
    rm -rf "$folder/release"
    (cd "$folder" && cpack "${generator[@]}" -B release >/dev/null)
    find "$folder/release" -maxdepth 1 -type f \( -name '*.tar.gz' -o -name '*.deb' -o -name '*.zip' \) \
        -exec cp {} "$dist/" \;
}

rm -rf "$dist"
mkdir -p "$dist"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
pack "$build"
source scripts/wine-environment.sh
ondrel_wine_environment "$windows"
cmake --no-warn-unused-cli -S . -B "$windows" -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
pack "$windows"
if [ -d "$arm64" ]; then
    pack "$arm64" TGZ
else
    echo "No $arm64/ (scripts/build-arm64.sh makes it): no ARM64 tarball."
fi

version=$(sed -n 's/^project(Ondrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
for archive in "Ondrel-$version-linux-x86_64.tar.gz" "ondrel_${version}_amd64.deb" \
               "Ondrel-$version-win64.zip"; do
    [ -f "$dist/$archive" ] || { echo "package.sh: $archive was not made" >&2; exit 1; }
done
(cd "$dist" && sha256sum -- *.tar.gz *.deb *.zip >SHA256SUMS && sha256sum --check --quiet SHA256SUMS)
echo "Release archives in $dist/:"
(cd "$dist" && ls -l -- *)
