# `cmake --install` on the Windows build puts the two DLLs, the two VST 3 bundles, the two CLAP
# files, the VST 2 preset files (Presets/<effect>/), README-windows.txt and the licence into one
# folder (by default install/ in the build folder; --prefix chooses another), the files a user
# copies. `cpack` (run in the build folder) zips the same files as Ondrel-<version>-win64.zip.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX "${CMAKE_BINARY_DIR}/install" CACHE PATH "Install folder" FORCE)
endif()

install(TARGETS Ondrel OndrelLite OndrelClap OndrelLiteClap LIBRARY DESTINATION .
  RUNTIME DESTINATION .)
# The texts with Windows line endings, which every Windows editor shows as lines.
set(ondrel_windows_texts "${CMAKE_BINARY_DIR}/windows-texts")
configure_file(packaging/README-windows.txt "${ondrel_windows_texts}/README-windows.txt" @ONLY
               NEWLINE_STYLE CRLF)
configure_file(LICENSE "${ondrel_windows_texts}/LICENSE.txt" @ONLY NEWLINE_STYLE CRLF)
install(FILES "${ondrel_windows_texts}/README-windows.txt" "${ondrel_windows_texts}/LICENSE.txt"
        DESTINATION .)
foreach(bundle OndrelVst3 OndrelLiteVst3)
  get_target_property(name ${bundle} OUTPUT_NAME)
  install(TARGETS ${bundle} LIBRARY DESTINATION ${name}.vst3/Contents/${ONDREL_VST3_ARCH_FOLDER})
  install(FILES "${ondrel_windows_texts}/LICENSE.txt" DESTINATION ${name}.vst3/Contents/Resources
          RENAME LICENSE)
endforeach()
# The factory presets as VST 2 program files, for VST 2 hosts' program menus, one folder per
# effect as under share/ondrel/presets on Linux.
install(DIRECTORY ${ONDREL_FXP_PRESETS}/ DESTINATION Presets)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Ondrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(ONDREL_WINDOWS_PACKAGE "Ondrel-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_FILE_NAME ${ONDREL_WINDOWS_PACKAGE})
# Users copy the plug-ins as they are: without the symbols only a debugger needs.
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
include(CPack)
