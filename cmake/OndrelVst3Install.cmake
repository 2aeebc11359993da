# `cmake --install` puts the VST 3 bundles where Linux hosts look: ONDREL_VST3_INSTALL_DIR if
# set, else ~/.vst3 for a prefix inside the home folder, else <prefix>/lib/vst3.
set(ONDREL_VST3_INSTALL_DIR "" CACHE PATH
  "Folder for the installed VST 3 bundles; empty: ~/.vst3 when the prefix lies in the home folder, else <prefix>/lib/vst3")

install(CODE "set(ondrel_vst3_dir [[${ONDREL_VST3_INSTALL_DIR}]])")
install(CODE "include([[${CMAKE_CURRENT_LIST_DIR}/OndrelPluginFolder.cmake]])")
install(CODE [[
  ondrel_plugin_folder(ondrel_vst3_dir "${ondrel_vst3_dir}" .vst3 lib/vst3)
  file(INSTALL DESTINATION "$ENV{DESTDIR}${ondrel_vst3_dir}" TYPE DIRECTORY
       FILES "$<TARGET_PROPERTY:OndrelVst3,ONDREL_VST3_BUNDLE>"
             "$<TARGET_PROPERTY:OndrelLiteVst3,ONDREL_VST3_BUNDLE>")
]])
