# Included by the install scripts. ondrel_plugin_folder(<var> <chosen> <home folder> <subfolder>)
# sets <var> to where installed plug-ins go: <chosen> if set, else ~/<home folder> for a prefix
# inside the home folder (a user's own install, e.g. --prefix ~/.local), else
# <prefix>/<subfolder>. CMAKE_CROSSCOMPILING is the install script's own: set when the build
# is for another machine.
function(ondrel_plugin_folder var chosen home_folder subfolder)
  set(folder "${chosen}")
  if(NOT folder)
    set(folder "${CMAKE_INSTALL_PREFIX}/${subfolder}")
    # A cross build's plug-ins never go into this machine's home folder.
    if(NOT CMAKE_CROSSCOMPILING AND DEFINED ENV{HOME} AND NOT "$ENV{HOME}" STREQUAL ""
       AND NOT "$ENV{HOME}" STREQUAL "/")
      set(home "$ENV{HOME}")
      cmake_path(IS_PREFIX home "${CMAKE_INSTALL_PREFIX}" NORMALIZE user_install)
      if(user_install)
        set(folder "$ENV{HOME}/${home_folder}")
      endif()
    endif()
  endif()
  set(${var} "${folder}" PARENT_SCOPE)
endfunction()
