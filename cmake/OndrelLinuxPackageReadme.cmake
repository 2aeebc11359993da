# Run by cpack once the files are in place: the tarball opens on its README and licence.
if(CPACK_GENERATOR STREQUAL "TGZ")
  file(COPY "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/share/doc/ondrel/README-linux.txt"
            "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/share/doc/ondrel/LICENSE"
       DESTINATION "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
