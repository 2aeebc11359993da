# Run by cpack once the packages are made. CPack gives a .deb holding a .so directly under
# /usr/lib/<folder> postinst and postrm scripts that call ldconfig; but plug-ins are no
# libraries the loader looks up, and a package without maintainer scripts installs and removes
# by dpkg alone. The .deb is packed again without them, and with libX11 recommended.
foreach(package ${CPACK_PACKAGE_FILES})
  if(package MATCHES "\\.deb$")
    set(tree "${CPACK_TOPLEVEL_DIRECTORY}/deb-repack")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE "${tree}/DEBIAN/postinst" "${tree}/DEBIAN/postrm")
    # libX11 is the editors' alone (the LV2 UIs link it): the plug-ins and the renderer work
    # without it, so it is recommended, not required. libcairo2 stays required: the renderer's
    # pictures need it.
    file(READ "${tree}/DEBIAN/control" control)
    string(REGEX MATCH "libx11-6( \\([^)]*\\))?" x11 "${control}")
    if(x11)
      string(REGEX REPLACE ", libx11-6( \\([^)]*\\))?|libx11-6( \\([^)]*\\))?, " "" control
             "${control}")
      string(REGEX REPLACE "\nDepends: ([^\n]*)" "\nDepends: \\1\nRecommends: ${x11}" control
             "${control}")
      file(WRITE "${tree}/DEBIAN/control" "${control}")
    endif()
    execute_process(COMMAND dpkg-deb --root-owner-group --build "${tree}" "${package}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
  endif()
endforeach()
