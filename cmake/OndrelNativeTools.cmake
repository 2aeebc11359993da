# Included by lv2/ and vst/ in a cross build: the build tools, which run on the build machine,
# built from the same sources for it, with its own compiler, in a build folder of their own.
# What they write is the same for every processor and system (Turtle text, big-endian program
# files). One build of the tools serves both folders; rebuilt whenever the effects change, like
# the cross build itself.
#   ONDREL_LV2_GENERATOR  the LV2 description generator (for a Linux target)
#   ONDREL_FXP_GENERATOR  the VST 2 program file writer
# both made by the target ondrel-native-tools. A custom command that runs one depends on the
# target and on the tool's file, so that it runs again whenever the tool changes.
set(ondrel_native_tools_build ${CMAKE_BINARY_DIR}/native-tools)
set(ONDREL_LV2_GENERATOR ${ondrel_native_tools_build}/lv2-build/ondrel-lv2-generate)
set(ONDREL_FXP_GENERATOR ${ondrel_native_tools_build}/vst/ondrel-fxp-generate)

if(NOT TARGET ondrel-native-tools)
  # Windows has no LV2 bundles to describe.
  set(ondrel_native_tools ondrel-fxp-generate)
  set(ondrel_native_tool_files ${ONDREL_FXP_GENERATOR})
  if(NOT WIN32)
    list(APPEND ondrel_native_tools ondrel-lv2-generate)
    list(APPEND ondrel_native_tool_files ${ONDREL_LV2_GENERATOR})
  endif()
  include(ExternalProject)
  ExternalProject_Add(ondrel-native-tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${ondrel_native_tools_build}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DONDREL_BUILD_TESTS=OFF -DONDREL_BUILD_BENCHMARKS=OFF
    # A make of its own, not a child of the cross build's: that one's job slots are not passed
    # down to a command run by a custom rule.
    BUILD_COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS
                  ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${ondrel_native_tools}
                  --parallel 4
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${ondrel_native_tool_files}
    INSTALL_COMMAND "")
endif()
