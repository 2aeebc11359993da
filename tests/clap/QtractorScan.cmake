# cmake -DSCANNER=<qtractor_plugin_scan> -DPLUGIN=<file.clap> -DEXPECTED=<fields> -DWORK=<folder>
#       -P QtractorScan.cmake
# Debian's qtractor scans plug-ins in a helper program that reads "CLAP:<path>" lines and prints
# one line per plug-in: CLAP|name|inputs:outputs|MIDI in:out|parameters:outputs|... Fails unless
# the line for PLUGIN begins with EXPECTED (name, channels, MIDI and parameter counts).
if(NOT EXISTS "${SCANNER}")
  message(FATAL_ERROR "qtractor_plugin_scan not found (package qtractor)")
endif()
file(MAKE_DIRECTORY "${WORK}")
get_filename_component(name "${PLUGIN}" NAME)
set(request "${WORK}/${name}.request")
file(WRITE "${request}" "CLAP:${PLUGIN}\n")
execute_process(COMMAND "${SCANNER}" INPUT_FILE "${request}" TIMEOUT 60
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the scanner failed (${result}) on ${PLUGIN}: ${err}")
endif()
string(STRIP "${out}" out)
message(STATUS "${out}")
string(FIND "${out}" "${EXPECTED}|" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "the scanner printed [${out}], expected a line beginning [${EXPECTED}|]")
endif()
