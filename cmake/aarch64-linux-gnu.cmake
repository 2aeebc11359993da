# Cross-builds the Linux plug-ins for 64-bit ARM with Debian's cross compiler and runs the
# programs under QEMU's user-mode emulator:
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(ONDREL_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${ONDREL_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ONDREL_CROSS_TRIPLET}-g++)

# The cross compiler's own C and C++ libraries, and the root, for the libraries of Debian's
# arm64 packages (libX11, cairo), which live in /usr/lib/${ONDREL_CROSS_TRIPLET} beside the
# build machine's: CMake looks there in lib/${ONDREL_CROSS_TRIPLET}, never in the build
# machine's library folder.
set(CMAKE_FIND_ROOT_PATH /usr/${ONDREL_CROSS_TRIPLET} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the arm64 packages' descriptions alone (and the ones for every processor),
# not the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${ONDREL_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The programs run on the arm64 C library, loader and C++ runtime of Debian's packages, which
# the arm64 libX11 and cairo are built against: one C library in every process.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
