# cmake -DLV2_DIR=<absolute folder> -DBUNDLE=<folder name> -DURI=<uri> -DSYMBOLS=<symbol;...>
#   -P Lv2Info.cmake
# Has lilv load the plug-in from LV2_DIR alone and describe it. lilv reports problems on
# standard error with exit status 0, so anything there fails; the ports must come in the
# order given, program 0 must be there as a preset, and lilv must list every preset that the
# bundle's presets.ttl labels.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LV2_PATH=${LV2_DIR} lv2info ${URI}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "lv2info ${URI} (${status}):\n${err}")
endif()
string(REGEX MATCHALL "Symbol: +[a-z_0-9]+" found "${out}")
list(TRANSFORM found REPLACE "Symbol: +" "")
if(NOT found STREQUAL SYMBOLS)
  message(FATAL_ERROR "lv2info ${URI} lists the ports [${found}], expected [${SYMBOLS}]")
endif()
# Ardour names the author from doap:maker, "Unknown" without it.
if(NOT out MATCHES "Author: +Ondrel\n")
  message(FATAL_ERROR "lv2info ${URI} names no author Ondrel:\n${out}")
endif()
# lilv lists the presets in no fixed order: Default may come anywhere among them.
string(REGEX MATCH "\tPresets:[^\n]*\n(\t +[^\n]*\n)*" presets "${out}")
if(NOT presets MATCHES " Default\n")
  message(FATAL_ERROR "lv2info ${URI} shows no preset Default:\n${out}")
endif()

file(STRINGS ${LV2_DIR}/${BUNDLE}/presets.ttl labels REGEX "rdfs:label")
list(TRANSFORM labels REPLACE "^ *rdfs:label \"(.*)\" ;$" "\\1")
foreach(label IN LISTS labels)
  string(FIND "${out}" " ${label}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "lv2info ${URI} does not list the preset ${label}:\n${out}")
  endif()
endforeach()
list(LENGTH labels count)
if(count LESS 2)
  message(FATAL_ERROR "${BUNDLE}/presets.ttl labels ${count} preset(s)")
endif()
