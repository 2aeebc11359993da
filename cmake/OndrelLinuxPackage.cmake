# `cpack` (run in the build folder) packs what `cmake --install` installs, so every format the
# install rules put in lands in each package:
#   Ondrel-<version>-linux-<processor>.tar.gz  one folder holding bin/, lib/ and share/ as they
#                                              go under a prefix such as /usr/local
#   ondrel_<version>_<processor>.deb           the same under /usr, its library dependencies
#                                              declared (a build for this machine only)
# Debian's names for the processors, which users of either know.
if(ONDREL_ARCH_NAME STREQUAL "aarch64")
  set(ondrel_package_processor arm64)
  set(ondrel_debian_processor arm64)
else()
  set(ondrel_package_processor ${ONDREL_ARCH_NAME})
  set(ondrel_debian_processor amd64)
endif()

set(CPACK_GENERATOR TGZ)
# dpkg-shlibdeps reads what the files link from this machine's packages.
if(NOT CMAKE_CROSSCOMPILING)
  list(APPEND CPACK_GENERATOR DEB)
endif()
set(CPACK_PACKAGE_NAME Ondrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Ondrel developers")
set(ONDREL_LINUX_PACKAGE "Ondrel-${PROJECT_VERSION}-linux-${ondrel_package_processor}")
set(CPACK_PACKAGE_FILE_NAME ${ONDREL_LINUX_PACKAGE})
# Installed for the prefix / (the .deb: /usr, see OndrelLinuxPackageGenerator.cmake) and staged
# through DESTDIR (which file(INSTALL) prepends), so the archive holds lib/ and share/ as they
# go under any prefix, and the staging folder is never taken for a user's own prefix in the
# home folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /)
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
# Users install the files as they are: without the symbols only a debugger needs.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME ondrel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ondrel_debian_processor})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "tempo-synchronised tape-delay plug-ins\n Ondrel (two delay lines, stereo) and OndrelLite (one line, mono) as\n plug-ins for Linux hosts, and ondrel-render, which runs a sound file through\n a plug-in and draws its echoes.")
# The renderer's libraries (libsndfile1, libcairo2, the C++ runtime) as dpkg-shlibdeps reads
# them; the plug-ins add only the C library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/OndrelLinuxPackageGenerator.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/OndrelLinuxPackageRepack.cmake")
include(CPack)
