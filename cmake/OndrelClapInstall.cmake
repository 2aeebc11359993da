# `cmake --install` puts the CLAP files beside the VST plug-ins: ONDREL_CLAP_INSTALL_DIR if set,
# else ~/.clap for a prefix inside the home folder, else <prefix>/lib/clap.
set(ONDREL_CLAP_INSTALL_DIR "" CACHE PATH
  "Folder for the installed CLAP plug-ins; empty: ~/.clap when the prefix lies in the home folder, else <prefix>/lib/clap")

install(CODE "set(ondrel_clap_dir [[${ONDREL_CLAP_INSTALL_DIR}]])")
install(CODE "include([[${CMAKE_CURRENT_LIST_DIR}/OndrelPluginFolder.cmake]])")
install(CODE [[
  ondrel_plugin_folder(ondrel_clap_dir "${ondrel_clap_dir}" .clap lib/clap)
  file(INSTALL DESTINATION "${ondrel_clap_dir}" TYPE MODULE
       FILES "$<TARGET_FILE:OndrelClap>" "$<TARGET_FILE:OndrelLiteClap>")
]])
