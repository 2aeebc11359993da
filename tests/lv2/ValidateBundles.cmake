# cmake -DBUNDLES=<folder;...> -P ValidateBundles.cmake
# Runs lv2_validate over every Turtle file of the bundles against the installed LV2
# vocabularies; fails on any error or warning, which it may report with exit status 0.
set(files)
foreach(bundle IN LISTS BUNDLES)
  file(GLOB ttl "${bundle}/*.ttl")
  list(APPEND files ${ttl})
endforeach()
execute_process(COMMAND lv2_validate ${files}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR err MATCHES "(error|warning)")
  message(FATAL_ERROR "lv2_validate (${status}):\n${out}${err}")
endif()
if(NOT out MATCHES "Found 0 errors")
  message(FATAL_ERROR "lv2_validate checked nothing:\n${out}${err}")
endif()
