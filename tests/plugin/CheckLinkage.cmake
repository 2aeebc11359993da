# cmake -DREADELF=<readelf> -DPLUGIN=<file> -DMACHINE=<readelf's name> [-DALSO=<lib>,<lib>...]
#       -P CheckLinkage.cmake
# Fails unless the plug-in is built for MACHINE (as `readelf -h` names it) and needs no shared
# library beyond the C library, the maths library and the dynamic loader, which every Linux
# system has: the C++ runtime is linked in. ALSO names libraries it must need besides those,
# and may (the LV2 editors' libX11 and libcairo).
execute_process(COMMAND ${READELF} -h ${PLUGIN}
  OUTPUT_VARIABLE header ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${READELF} failed on ${PLUGIN}: ${error}")
endif()
if(NOT header MATCHES "Machine: +${MACHINE}\n")
  string(REGEX MATCH "Machine:[^\n]*" found "${header}")
  message(FATAL_ERROR "${PLUGIN} is not built for ${MACHINE}: ${found}")
endif()

execute_process(COMMAND ${READELF} -d ${PLUGIN}
  OUTPUT_VARIABLE table ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${READELF} failed on ${PLUGIN}: ${error}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" entries "${table}")
set(names)
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^.*\\[(.+)\\]$" "\\1" name "${entry}")
  list(APPEND names "${name}")
endforeach()
if(NOT names)
  message(FATAL_ERROR "${PLUGIN} needs no library at all: not a dynamically linked plug-in?")
endif()
string(REPLACE "," ";" also "${ALSO}")
foreach(wanted IN LISTS also)
  list(FIND names ${wanted} found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${PLUGIN} needs [${names}], without ${wanted}")
  endif()
endforeach()
foreach(name IN LISTS names)
  list(FIND also "${name}" named)
  if(named EQUAL -1 AND
     NOT name MATCHES "^(libc\\.so\\.6|libm\\.so\\.6|ld-linux-[a-z0-9_-]+\\.so\\.[0-9]+)$")
    message(FATAL_ERROR
      "${PLUGIN} needs [${names}]; only libc, libm, the loader and [${also}] are allowed")
  endif()
endforeach()
