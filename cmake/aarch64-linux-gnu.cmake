# Cross-builds the Linux plug-ins for 64-bit ARM with Debian's cross compiler and runs the
# programs under QEMU's user-mode emulator, with the ARM C library as its root:
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(ONDREL_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${ONDREL_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ONDREL_CROSS_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${ONDREL_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/${ONDREL_CROSS_TRIPLET})
