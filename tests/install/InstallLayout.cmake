# Installs the build into a system-style prefix and into one inside a (stand-in) home folder,
# checks where the files land (the VST 3 bundles and the CLAP files, the LV2 bundles if built),
# and that each installed ondrel-render finds its plug-ins.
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
  foreach(plugin lite lite.vst3 lite.clap)
    run("${executable}" --list --plugin ${plugin})
    if(NOT run_output MATCHES "Tempo")
      message(FATAL_ERROR "${executable} did not list ${plugin}:\n${run_output}")
    endif()
  endforeach()
endfunction()

# Both VST 3 bundles, whole, in folder.
function(expect_vst3_bundles folder)
  foreach(name Ondrel OndrelLite)
    expect_files("${folder}/${name}.vst3/Contents/${VST3_ARCH}/${name}.so"
                 "${folder}/${name}.vst3/Contents/Resources/LICENSE")
  endforeach()
endfunction()

set(system "${WORK_DIR}/system")
run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${system}")
expect_files("${system}/bin/ondrel-render" "${system}/lib/vst/Ondrel.so"
             "${system}/lib/vst/OndrelLite.so" "${system}/share/doc/ondrel/LICENSE"
             "${system}/lib/clap/Ondrel.clap" "${system}/lib/clap/OndrelLite.clap"
             "${system}/share/ondrel/presets/Ondrel/Slapback.fxp"
             "${system}/share/ondrel/presets/OndrelLite/Slapback.fxp")
if(EXISTS "${home}/.vst" OR EXISTS "${home}/.clap")
  message(FATAL_ERROR "a system prefix installed into ~/.vst or ~/.clap")
endif()
expect_vst3_bundles("${system}/lib/vst3")
if(EXISTS "${home}/.vst3")
  message(FATAL_ERROR "a system prefix installed into ~/.vst3")
endif()
expect_listing("${system}/bin/ondrel-render")
if(LV2)
  expect_files("${system}/lib/lv2/ondrel.lv2/manifest.ttl" "${system}/lib/lv2/ondrel.lv2/Ondrel.so"
               "${system}/lib/lv2/ondrel.lv2/OndrelUi.so"
               "${system}/lib/lv2/ondrel-lite.lv2/presets.ttl"
               "${system}/lib/lv2/ondrel-lite.lv2/OndrelLite.so"
               "${system}/lib/lv2/ondrel-lite.lv2/OndrelLiteUi.so"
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
expect_files("${user}/bin/ondrel-render" "${home}/.vst/Ondrel.so" "${home}/.vst/OndrelLite.so"
             "${home}/.clap/Ondrel.clap" "${home}/.clap/OndrelLite.clap")
if(EXISTS "${user}/lib/vst" OR EXISTS "${user}/lib/clap")
  message(FATAL_ERROR "a prefix in the home folder installed plug-ins under it")
endif()
expect_vst3_bundles("${home}/.vst3")
if(EXISTS "${user}/lib/vst3")
  message(FATAL_ERROR "a prefix in the home folder installed VST 3 bundles under it")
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
