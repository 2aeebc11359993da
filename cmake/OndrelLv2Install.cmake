# `cmake --install` puts the LV2 bundles beside the VST plug-ins: ONDREL_LV2_INSTALL_DIR if set,
# else ~/.lv2 for a prefix inside the home folder, else <prefix>/lib/lv2.
set(ONDREL_LV2_INSTALL_DIR "" CACHE PATH
  "Folder for the installed LV2 bundles; empty: ~/.lv2 when the prefix lies in the home folder, else <prefix>/lib/lv2")

install(CODE "set(ondrel_lv2_dir [[${ONDREL_LV2_INSTALL_DIR}]])")
install(CODE "include([[${CMAKE_CURRENT_LIST_DIR}/OndrelPluginFolder.cmake]])")
install(CODE [[
  ondrel_plugin_folder(ondrel_lv2_dir "${ondrel_lv2_dir}" .lv2 lib/lv2)
  file(INSTALL DESTINATION "${ondrel_lv2_dir}" TYPE DIRECTORY
       FILES "$<TARGET_FILE_DIR:OndrelLv2>" "$<TARGET_FILE_DIR:OndrelLiteLv2>")
]])
