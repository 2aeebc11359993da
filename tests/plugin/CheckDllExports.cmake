# cmake -DOBJDUMP=<objdump> -DPLUGIN=<file.dll> [-DEXPECTED=<names>] -P CheckDllExports.cmake
# Fails unless the DLL exports exactly EXPECTED (by default VSTPluginMain and main, one function
# under two names at one address), and imports from no library but KERNEL32.dll and
# msvcrt.dll, which every Windows has.
if(NOT DEFINED EXPECTED)
  set(EXPECTED "VSTPluginMain;main")
  set(one_entry_point ON)
endif()
execute_process(COMMAND ${OBJDUMP} -p ${PLUGIN}
  OUTPUT_VARIABLE headers ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed on ${PLUGIN}: ${error}")
endif()

# Export Address Table lines: "[   0] +base[   1] 1234 Export RVA", then the names:
# "[   0] +base[   1]  0000 VSTPluginMain".
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[^\n]*\n)*)" names_block
       "${headers}")
string(REGEX MATCHALL "[^ \t\n]+\n" names "${CMAKE_MATCH_1}")
list(TRANSFORM names STRIP)
list(SORT names)
if(NOT names STREQUAL EXPECTED)
  message(FATAL_ERROR "${PLUGIN} exports [${names}], expected [${EXPECTED}]")
endif()

if(one_entry_point)
  string(REGEX MATCH "Export Address Table -- Ordinal Base[^\n]*\n(([ \t]+\\[[^\n]*\n)*)" rva_block
         "${headers}")
  string(REGEX MATCHALL "Export RVA = 0x[0-9a-f]+|[0-9a-f]+ Export RVA" addresses "${CMAKE_MATCH_1}")
  list(REMOVE_DUPLICATES addresses)
  list(LENGTH addresses address_count)
  if(NOT address_count EQUAL 1)
    message(FATAL_ERROR "${PLUGIN}: the names are not one entry point: [${addresses}]")
  endif()
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
list(TRANSFORM imports REPLACE "DLL Name: " "")
list(SORT imports)
if(NOT imports STREQUAL "KERNEL32.dll;msvcrt.dll")
  message(FATAL_ERROR "${PLUGIN} imports [${imports}], expected [KERNEL32.dll;msvcrt.dll]")
endif()
