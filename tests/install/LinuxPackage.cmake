# Packs the Linux build with CPack and checks the archive: one folder named as the package,
# holding the plug-ins, the LV2 bundles with their editors, the VST 3 bundles, the CLAP files,
# the licence, the README and the VST 2 preset files as they go under a prefix. A cross build
# is also installed into a prefix inside a (stand-in) home folder: its plug-ins are for another
# machine, so they must land under the prefix, not in ~/.vst, ~/.lv2, ~/.vst3 or ~/.clap.
file(REMOVE_RECURSE "${WORK_DIR}")
set(home "${WORK_DIR}/home")
file(MAKE_DIRECTORY "${home}")

function(run)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${home} ${ARGN}
                  WORKING_DIRECTORY "${WORK_DIR}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${status}):\n${out}${err}")
  endif()
endfunction()

set(plugin_files lib/vst/Ondrel.so lib/vst/OndrelLite.so lib/clap/Ondrel.clap
    lib/clap/OndrelLite.clap share/doc/ondrel/LICENSE share/doc/ondrel/README.txt
    share/ondrel/presets/Ondrel/Ping-Pong.fxp "share/ondrel/presets/OndrelLite/Subtle Doubler.fxp")
foreach(bundle ondrel:Ondrel ondrel-lite:OndrelLite)
  string(REPLACE ":" ";" bundle "${bundle}")
  list(GET bundle 0 name)
  list(GET bundle 1 binary)
  foreach(file manifest.ttl ${name}.ttl presets.ttl ${binary}.so ${binary}Ui.so LICENSE)
    list(APPEND plugin_files lib/lv2/${name}.lv2/${file})
  endforeach()
endforeach()

foreach(name Ondrel OndrelLite)
  list(APPEND plugin_files lib/vst3/${name}.vst3/Contents/${VST3_ARCH}/${name}.so
       lib/vst3/${name}.vst3/Contents/Resources/LICENSE)
endforeach()

function(expect_files folder)
  foreach(file ${ARGN})
    if(NOT EXISTS "${folder}/${file}")
      message(FATAL_ERROR "${folder} has no ${file}")
    endif()
  endforeach()
endfunction()

if(CROSS)
  set(user "${home}/.local")
  run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${user}")
  expect_files("${user}" ${plugin_files})
  foreach(folder .vst .lv2 .vst3 .clap)
    if(EXISTS "${home}/${folder}")
      message(FATAL_ERROR "a cross build installed into ~/${folder}")
    endif()
  endforeach()
endif()

run(${CPACK} --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}/package")
set(archive "${WORK_DIR}/package/${PACKAGE_NAME}.tar.gz")
if(NOT EXISTS "${archive}")
  message(FATAL_ERROR "no ${PACKAGE_NAME}.tar.gz")
endif()
file(ARCHIVE_EXTRACT INPUT "${archive}" DESTINATION "${WORK_DIR}/unpacked")
file(GLOB top RELATIVE "${WORK_DIR}/unpacked" "${WORK_DIR}/unpacked/*")
if(NOT top STREQUAL PACKAGE_NAME)
  message(FATAL_ERROR "the archive holds [${top}], expected only the folder ${PACKAGE_NAME}")
endif()
set(unpacked "${WORK_DIR}/unpacked/${PACKAGE_NAME}")
expect_files("${unpacked}" ${plugin_files})
file(GLOB folders RELATIVE "${unpacked}" "${unpacked}/*")
foreach(folder ${folders})
  if(NOT folder MATCHES "^(bin|lib|share)$")
    message(FATAL_ERROR "the archive holds ${folder}, which goes under no prefix")
  endif()
endforeach()
if(EXISTS "${home}/.vst" OR EXISTS "${home}/.lv2" OR EXISTS "${home}/.vst3" OR
   EXISTS "${home}/.clap")
  message(FATAL_ERROR "packing installed into the home folder")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
