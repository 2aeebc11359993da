# `cmake --install` puts ondrel-render into <prefix>/bin, the licence and a README into
# <prefix>/share/doc/ondrel, the VST 2 preset files into <prefix>/share/ondrel/presets and the
# plug-ins where Linux hosts look (`cpack` packs the same files, see OndrelLinuxPackage.cmake).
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
# The factory presets as VST 2 program files, for VST 2 hosts' program menus.
install(DIRECTORY ${ONDREL_FXP_PRESETS}/ DESTINATION share/ondrel/presets)

install(CODE "set(ondrel_vst_dir [[${ONDREL_VST_INSTALL_DIR}]])")
install(CODE "include([[${CMAKE_CURRENT_LIST_DIR}/OndrelPluginFolder.cmake]])")
install(CODE [[
  ondrel_plugin_folder(ondrel_vst_dir "${ondrel_vst_dir}" .vst lib/vst)
  file(INSTALL DESTINATION "${ondrel_vst_dir}" TYPE MODULE
       FILES "$<TARGET_FILE:Ondrel>" "$<TARGET_FILE:OndrelLite>")
]])
