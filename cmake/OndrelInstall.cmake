# `cmake --install` puts ondrel-render into <prefix>/bin, the licence and a README into
# <prefix>/share/doc/ondrel and the plug-ins where Linux hosts look. `cpack` (run in the build
# folder) packs the same files, laid out as under /usr/local, as
# Ondrel-<version>-linux-<processor>.tar.gz.
# The plug-in folder is decided when installing, since --prefix may change the prefix then:
# ONDREL_VST_INSTALL_DIR if set, else ~/.vst for a prefix inside the home folder (a user's own
# install, e.g. --prefix ~/.local), else <prefix>/lib/vst.
# A cross build's plug-ins are for another machine: they go under the prefix, by default
# install/ in the build folder, never into this machine's home or system folders.
if(CMAKE_CROSSCOMPILING AND CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX "${CMAKE_BINARY_DIR}/install" CACHE PATH "Install folder" FORCE)
endif()

if(TARGET ondrel-render)
  install(TARGETS ondrel-render RUNTIME DESTINATION bin)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION share/doc/ondrel)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/README-linux.txt DESTINATION share/doc/ondrel
        RENAME README.txt)

install(CODE "set(ondrel_vst_dir [[${ONDREL_VST_INSTALL_DIR}]])")
install(CODE "include([[${CMAKE_CURRENT_LIST_DIR}/OndrelPluginFolder.cmake]])")
install(CODE [[
  ondrel_plugin_folder(ondrel_vst_dir "${ondrel_vst_dir}" .vst lib/vst)
  file(INSTALL DESTINATION "${ondrel_vst_dir}" TYPE MODULE
       FILES "$<TARGET_FILE:Ondrel>" "$<TARGET_FILE:OndrelLite>")
]])

# Debian's names for the processors, which users of either know.
if(ONDREL_ARCH_NAME STREQUAL "aarch64")
  set(ondrel_package_processor arm64)
else()
  set(ondrel_package_processor ${ONDREL_ARCH_NAME})
endif()
set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME Ondrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(ONDREL_LINUX_PACKAGE "Ondrel-${PROJECT_VERSION}-linux-${ondrel_package_processor}")
set(CPACK_PACKAGE_FILE_NAME ${ONDREL_LINUX_PACKAGE})
# Installed for the prefix / and staged through DESTDIR (which file(INSTALL) prepends), so
# the archive holds lib/ and share/ as they go under any prefix, and the staging folder is
# never taken for a user's own prefix in the home folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /)
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
include(CPack)
