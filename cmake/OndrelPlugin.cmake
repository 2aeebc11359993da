# ondrel_add_plugin(<target> OUTPUT_NAME <name> SOURCES <files...> LIBRARIES <libs...>
#                   [EXPORTS <version script>] [OUTPUT_DIRECTORY <folder>] [SUFFIX <suffix>])
#
# Builds a plug-in as hosts load it: a shared library named exactly <name>.so on Linux and
# <name>.dll on Windows, or <name><suffix> on both (hosts show the file name), the C++ runtime
# linked in statically, and nothing exported but the entry point: on Linux the one the version
# script names (default: the VST entry point). The build folder is the default output folder.
function(ondrel_add_plugin target)
  cmake_parse_arguments(PLUGIN "" "OUTPUT_NAME;EXPORTS;OUTPUT_DIRECTORY;SUFFIX"
                        "SOURCES;LIBRARIES" ${ARGN})
  if(NOT PLUGIN_EXPORTS)
    set(PLUGIN_EXPORTS ${PROJECT_SOURCE_DIR}/vst/exports.map)
  endif()
  if(NOT PLUGIN_SUFFIX AND WIN32)
    set(PLUGIN_SUFFIX .dll)
  elseif(NOT PLUGIN_SUFFIX)
    set(PLUGIN_SUFFIX .so)
  endif()
  if(NOT PLUGIN_OUTPUT_DIRECTORY)
    set(PLUGIN_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  endif()
  add_library(${target} MODULE ${PLUGIN_SOURCES})
  target_link_libraries(${target} PRIVATE ${PLUGIN_LIBRARIES})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${PLUGIN_OUTPUT_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${PLUGIN_OUTPUT_DIRECTORY}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(WIN32)
    # PE has no version script: only what carries __declspec(dllexport) is exported, the
    # entry point under both names hosts look up (vst/PluginEntry.h).
    set_target_properties(${target} PROPERTIES SUFFIX "${PLUGIN_SUFFIX}")
    target_link_options(${target} PRIVATE -Wl,--exclude-all-symbols -Wl,--no-undefined)
    return()
  endif()
  set_target_properties(${target} PROPERTIES
    SUFFIX "${PLUGIN_SUFFIX}"
    LINK_DEPENDS ${PLUGIN_EXPORTS})
  target_link_options(${target} PRIVATE
    -Wl,--exclude-libs,ALL
    -Wl,--version-script=${PLUGIN_EXPORTS})
  # A sanitized plug-in takes the sanitizer runtime from the host program that loads it, and
  # shares its C++ runtime so that the sanitizers see every allocation.
  if(NOT ONDREL_SANITIZE AND NOT ONDREL_THREAD_SANITIZE)
    target_link_options(${target} PRIVATE
      -static-libstdc++ -static-libgcc
      -Wl,--no-undefined
      -Wl,-z,defs)
  endif()
endfunction()
