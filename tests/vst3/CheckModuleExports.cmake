# cmake -DOBJDUMP=<objdump> -DPLUGIN=<module.vst3> -P CheckModuleExports.cmake
# Fails unless the Windows module exports exactly GetPluginFactory, InitDll and ExitDll, and
# imports from no library but KERNEL32.dll and msvcrt.dll, which every Windows has.
execute_process(COMMAND ${OBJDUMP} -p ${PLUGIN}
  OUTPUT_VARIABLE headers ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed on ${PLUGIN}: ${error}")
endif()

string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[^\n]*\n)*)" names_block
       "${headers}")
string(REGEX MATCHALL "[^ \t\n]+\n" names "${CMAKE_MATCH_1}")
list(TRANSFORM names STRIP)
list(SORT names)
if(NOT names STREQUAL "ExitDll;GetPluginFactory;InitDll")
  message(FATAL_ERROR "${PLUGIN} exports [${names}], expected [ExitDll;GetPluginFactory;InitDll]")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
list(TRANSFORM imports REPLACE "DLL Name: " "")
list(SORT imports)
if(NOT imports STREQUAL "KERNEL32.dll;msvcrt.dll")
  message(FATAL_ERROR "${PLUGIN} imports [${imports}], expected [KERNEL32.dll;msvcrt.dll]")
endif()
