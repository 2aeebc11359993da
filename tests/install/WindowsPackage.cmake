# Installs the Windows build into a fresh folder and packs its ZIP, and checks that each holds
# the two DLLs, the two VST 3 bundles, the two CLAP files, the build's VST 2 preset files under
# Presets/, README-windows.txt and the licence, and nothing else, the texts with Windows line
# endings.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK_DIR}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${status}):\n${out}${err}")
  endif()
endfunction()

set(licences Ondrel.vst3/Contents/Resources/LICENSE OndrelLite.vst3/Contents/Resources/LICENSE)
set(expected "LICENSE.txt;Ondrel.clap;Ondrel.dll;Ondrel.vst3/Contents/Resources/LICENSE"
             "Ondrel.vst3/Contents/x86_64-win/Ondrel.vst3;OndrelLite.clap;OndrelLite.dll"
             "OndrelLite.vst3/Contents/Resources/LICENSE"
             "OndrelLite.vst3/Contents/x86_64-win/OndrelLite.vst3;README-windows.txt")
# Every program file the build wrote, one folder per effect; two of them by name, so that a
# build that wrote none fails too.
file(GLOB_RECURSE presets RELATIVE "${PRESETS}" "${PRESETS}/*")
foreach(preset "Ondrel/Ping-Pong.fxp" "OndrelLite/Subtle Doubler.fxp")
  list(FIND presets "${preset}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the build wrote no ${preset} into ${PRESETS}")
  endif()
endforeach()
list(TRANSFORM presets PREPEND "Presets/")
list(APPEND expected ${presets})
list(SORT expected)

function(expect_only folder)
  file(GLOB_RECURSE found RELATIVE "${folder}" "${folder}/*")
  list(SORT found)
  if(NOT found STREQUAL expected)
    message(FATAL_ERROR "${folder} holds [${found}], expected [${expected}]")
  endif()
  # Read as bytes: a text read drops the CRs.
  foreach(text README-windows.txt LICENSE.txt ${licences})
    file(READ "${folder}/${text}" hex HEX)
    string(REGEX MATCHALL ".." bytes "${hex}")
    set(previous "")
    set(lines 0)
    foreach(byte IN LISTS bytes)
      if(byte STREQUAL "0a")
        if(NOT previous STREQUAL "0d")
          message(FATAL_ERROR "${folder}/${text} has a line that does not end with CR LF")
        endif()
        math(EXPR lines "${lines} + 1")
      endif()
      set(previous "${byte}")
    endforeach()
    if(lines EQUAL 0)
      message(FATAL_ERROR "${folder}/${text} has no lines")
    endif()
  endforeach()
endfunction()

run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${WORK_DIR}/installed")
expect_only("${WORK_DIR}/installed")

run(${CPACK} --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}/package")
set(zip "${WORK_DIR}/package/${PACKAGE_NAME}.zip")
if(NOT EXISTS "${zip}")
  message(FATAL_ERROR "no ${PACKAGE_NAME}.zip")
endif()
file(ARCHIVE_EXTRACT INPUT "${zip}" DESTINATION "${WORK_DIR}/unpacked")
expect_only("${WORK_DIR}/unpacked/${PACKAGE_NAME}")

file(REMOVE_RECURSE "${WORK_DIR}")
