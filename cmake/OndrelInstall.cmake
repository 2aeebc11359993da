# `cmake --install` puts ondrel-render into <prefix>/bin, the licence into <prefix>/share/doc/ondrel
# and the plug-ins where Linux hosts look.
# The plug-in folder is decided when installing, since --prefix may change the prefix then:
# ONDREL_VST_INSTALL_DIR if set, else ~/.vst for a prefix inside the home folder (a user's own
# install, e.g. --prefix ~/.local), else <prefix>/lib/vst.
install(TARGETS ondrel-render RUNTIME DESTINATION bin)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION share/doc/ondrel)

install(CODE "set(ondrel_vst_dir [[${ONDREL_VST_INSTALL_DIR}]])")
install(CODE "include([[${CMAKE_CURRENT_LIST_DIR}/OndrelPluginFolder.cmake]])")
install(CODE [[
  ondrel_plugin_folder(ondrel_vst_dir "${ondrel_vst_dir}" .vst lib/vst)
  file(INSTALL DESTINATION "${ondrel_vst_dir}" TYPE MODULE
       FILES "$<TARGET_FILE:Ondrel>" "$<TARGET_FILE:OndrelLite>")
]])
