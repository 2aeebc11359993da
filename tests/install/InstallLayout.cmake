# Installs the build into a system-style prefix and into one inside a (stand-in) home folder,
# checks where the files land, and that each installed ondrel-render finds its plug-ins.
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
             "${system}/lib/vst/OndrelLite.so")
if(EXISTS "${home}/.vst")
  message(FATAL_ERROR "a system prefix installed into ~/.vst")
endif()
expect_listing("${system}/bin/ondrel-render")

set(user "${home}/.local")
run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${user}")
expect_files("${user}/bin/ondrel-render" "${home}/.vst/Ondrel.so" "${home}/.vst/OndrelLite.so")
if(EXISTS "${user}/lib/vst")
  message(FATAL_ERROR "a prefix in the home folder installed plug-ins under it")
endif()
file(REMOVE_RECURSE "${system}")
expect_listing("${user}/bin/ondrel-render")

file(REMOVE_RECURSE "${WORK_DIR}")
