# cmake -DNM=<nm> -DPLUGIN=<file> [-DEXPECTED=<symbol>] -P CheckExports.cmake
# Fails unless the plug-in's dynamic symbol table defines exactly one symbol: EXPECTED, by
# default main.
if(NOT DEFINED EXPECTED)
  set(EXPECTED main)
endif()
execute_process(COMMAND ${NM} -D --defined-only ${PLUGIN}
  OUTPUT_VARIABLE table ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${PLUGIN}: ${error}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${table}")
set(names)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^.* " "" name "${line}")
  list(APPEND names "${name}")
endforeach()
if(NOT names STREQUAL EXPECTED)
  message(FATAL_ERROR "${PLUGIN} exports [${names}], expected only [${EXPECTED}]")
endif()
