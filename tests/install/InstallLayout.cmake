# Installs the build into a system-style prefix and into one inside a (stand-in) home folder,
# checks where the files land (LV2 bundles too, if built), and that each installed
# ondrel-render finds its plug-ins.
file(REMOVE_RECURSE "${WORK_DIR}")
set(home "${WORK_DIR}/home")
file(MAKE_DIRECTORY "${home}")

function(run)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${home} ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${status}):\n${out}${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

function(expect_files)
  foreach(file ${ARGN})
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "not installed: ${file}")
    endif()
  endforeach()
endfunction()

function(expect_listing executable)
  run("${executable}" --list --plugin lite)
  if(NOT run_output MATCHES "Tempo")
    message(FATAL_ERROR "${executable} did not list the lite plug-in:\n${run_output}")
  endif()
endfunction()

set(system "${WORK_DIR}/system")
run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${system}")
expect_files("${system}/bin/ondrel-render" "${system}/lib/vst/Ondrel.so"
             "${system}/lib/vst/OndrelLite.so" "${system}/share/doc/ondrel/LICENSE")
if(EXISTS "${home}/.vst")
  message(FATAL_ERROR "a system prefix installed into ~/.vst")
endif()
expect_listing("${system}/bin/ondrel-render")
if(LV2)
  expect_files("${system}/lib/lv2/ondrel.lv2/manifest.ttl" "${system}/lib/lv2/ondrel.lv2/Ondrel.so"
               "${system}/lib/lv2/ondrel-lite.lv2/presets.ttl"
               "${system}/lib/lv2/ondrel-lite.lv2/OndrelLite.so"
               "${system}/lib/lv2/ondrel.lv2/LICENSE" "${system}/lib/lv2/ondrel-lite.lv2/LICENSE")
  if(EXISTS "${home}/.lv2")
    message(FATAL_ERROR "a system prefix installed into ~/.lv2")
  endif()
  run(${CMAKE_COMMAND} -E env LV2_PATH=${system}/lib/lv2 lv2info urn:ondrel:ondrel-lite)
  if(NOT run_output MATCHES "lib/lv2/ondrel-lite.lv2/OndrelLite.so")
    message(FATAL_ERROR "lv2info does not find the installed bundle:\n${run_output}")
  endif()
endif()

set(user "${home}/.local")
run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${user}")
expect_files("${user}/bin/ondrel-render" "${home}/.vst/Ondrel.so" "${home}/.vst/OndrelLite.so")
if(EXISTS "${user}/lib/vst")
  message(FATAL_ERROR "a prefix in the home folder installed plug-ins under it")
endif()
if(LV2)
  expect_files("${home}/.lv2/ondrel.lv2/ondrel.ttl" "${home}/.lv2/ondrel-lite.lv2/OndrelLite.so")
  if(EXISTS "${user}/lib/lv2")
    message(FATAL_ERROR "a prefix in the home folder installed LV2 bundles under it")
  endif()
endif()
file(REMOVE_RECURSE "${system}")
expect_listing("${user}/bin/ondrel-render")

file(REMOVE_RECURSE "${WORK_DIR}")
