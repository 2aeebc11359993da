# `cmake --install` puts ondrel-render into <prefix>/bin and the plug-ins where Linux hosts look.
# The plug-in folder is decided when installing, since --prefix may change the prefix then:
# ONDREL_VST_INSTALL_DIR if set, else ~/.vst for a prefix inside the home folder (a user's own
# install, e.g. --prefix ~/.local), else <prefix>/lib/vst.
install(TARGETS ondrel-render RUNTIME DESTINATION bin)

install(CODE "set(ondrel_vst_dir [[${ONDREL_VST_INSTALL_DIR}]])")
install(CODE [[
  if(NOT ondrel_vst_dir)
    set(ondrel_vst_dir "${CMAKE_INSTALL_PREFIX}/lib/vst")
    if(DEFINED ENV{HOME} AND NOT "$ENV{HOME}" STREQUAL "" AND NOT "$ENV{HOME}" STREQUAL "/")
      set(ondrel_home "$ENV{HOME}")
      cmake_path(IS_PREFIX ondrel_home "${CMAKE_INSTALL_PREFIX}" NORMALIZE ondrel_user_install)
      if(ondrel_user_install)
        set(ondrel_vst_dir "$ENV{HOME}/.vst")
      endif()
    endif()
  endif()
  file(INSTALL DESTINATION "$ENV{DESTDIR}${ondrel_vst_dir}" TYPE MODULE
       FILES "$<TARGET_FILE:Ondrel>" "$<TARGET_FILE:OndrelLite>")
]])
