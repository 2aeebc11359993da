# `cpack` (run in the build folder) packs what `cmake --install` installs, so every format the
# install rules put in lands in both archives:
#   Ondrel-<version>-linux-<arch>.tar.gz  bin/, lib/<format>/, share/doc/ondrel/ under one
#                                         folder, with README-linux.txt on top
#   ondrel_<version>_<debian arch>.deb    the same under /usr, its library dependencies declared
install(FILES packaging/README-linux.txt DESTINATION share/doc/ondrel)

# Debian's and the release's names of the processor.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(ondrel_release_arch arm64)
  set(ondrel_debian_arch arm64)
else()
  set(ondrel_release_arch x86_64)
  set(ondrel_debian_arch amd64)
endif()

set(CPACK_GENERATOR TGZ DEB)
set(CPACK_PACKAGE_NAME Ondrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Ondrel developers")
set(CPACK_PACKAGE_CONTACT "The Ondrel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tempo-synchronised tape-delay plug-ins")
set(ONDREL_LINUX_PACKAGE "Ondrel-${PROJECT_VERSION}-linux-${ondrel_release_arch}")
set(CPACK_PACKAGE_FILE_NAME ${ONDREL_LINUX_PACKAGE})
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
# Users install the files as they are: without the symbols only a debugger needs.
set(CPACK_STRIP_FILES ON)
# The archive's folder is the prefix of that install. The plug-in folders then follow the
# prefix, even when the build folder lies in the home folder.

set(CPACK_DEBIAN_PACKAGE_NAME ondrel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ondrel_debian_arch})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "tempo-synchronised tape-delay plug-ins\n Ondrel (two delay lines, stereo) and OndrelLite (one line, mono) as VST 2,\n VST3, CLAP and LV2 plug-ins, and ondrel-render, which runs a sound file\n through a plug-in.")
# dpkg-shlibdeps reads the libraries each file links: libsndfile1 and libcairo2 for the
# renderer, only the C library for the plug-ins.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Per generator: the .deb installs into /usr.
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/OndrelLinuxPackageGenerator.cmake")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/OndrelLinuxPackageReadme.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/OndrelLinuxPackageRepack.cmake")
include(CPack)
