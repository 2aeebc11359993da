# ondrel_add_plugin(<target> OUTPUT_NAME <name> SOURCES <files...> LIBRARIES <libs...>)
#
# Builds a VST plug-in as hosts load it: a shared object named exactly <name>.so (hosts show the
# file name), the C++ runtime linked in statically, and nothing exported but the entry point.
function(ondrel_add_plugin target)
  cmake_parse_arguments(PLUGIN "" "OUTPUT_NAME" "SOURCES;LIBRARIES" ${ARGN})
  add_library(${target} MODULE ${PLUGIN_SOURCES})
  target_link_libraries(${target} PRIVATE ${PLUGIN_LIBRARIES})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX ".so"
    OUTPUT_NAME ${PLUGIN_OUTPUT_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${PROJECT_SOURCE_DIR}/shell/exports.map)
  target_link_options(${target} PRIVATE
    -Wl,--exclude-libs,ALL
    -Wl,--version-script=${PROJECT_SOURCE_DIR}/shell/exports.map)
  # A sanitized plug-in takes the sanitizer runtime from the host program that loads it, and
  # shares its C++ runtime so that the sanitizers see every allocation.
  if(NOT ONDREL_SANITIZE AND NOT ONDREL_THREAD_SANITIZE)
    target_link_options(${target} PRIVATE
      -static-libstdc++ -static-libgcc
      -Wl,--no-undefined
      -Wl,-z,defs)
  endif()
endfunction()
