# Packs the build with cpack (the tarball and the .deb), unpacks the tarball, checks the .deb's
# declared dependencies and installs it with dpkg into a scratch root of its own (its own
# database, no maintainer scripts: the real system is not touched).
# -DCPACK= -DBUILD_DIR= -DWORK_DIR= -DPACKAGE_NAME= (the tarball's name without .tar.gz)
file(REMOVE_RECURSE "${WORK_DIR}")
set(root "${WORK_DIR}/root")
file(MAKE_DIRECTORY "${root}/var/lib/dpkg/updates" "${root}/var/lib/dpkg/info")
file(TOUCH "${root}/var/lib/dpkg/status")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${status}):\n${out}${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

run(${CPACK} --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}/cpack")
file(ARCHIVE_EXTRACT INPUT "${WORK_DIR}/cpack/${PACKAGE_NAME}.tar.gz" DESTINATION "${WORK_DIR}")
file(RENAME "${WORK_DIR}/${PACKAGE_NAME}" "${WORK_DIR}/tarball")

file(GLOB deb "${WORK_DIR}/cpack/*.deb")
run(dpkg-deb --field "${deb}" Depends)
foreach(dependency libc6 libsndfile1)
  if(NOT run_output MATCHES "(^|, )${dependency}( |,|$)")
    message(FATAL_ERROR "the .deb does not depend on ${dependency}: ${run_output}")
  endif()
endforeach()

if(run_output MATCHES "libx11")
  message(FATAL_ERROR "the .deb requires libX11, which only the editors need: ${run_output}")
endif()
run(dpkg-deb --field "${deb}" Recommends)
if(NOT run_output MATCHES "^libx11-6")
  message(FATAL_ERROR "the .deb does not recommend libx11-6 for the editors: ${run_output}")
endif()

# The renderer's libraries are those of this machine, which the build used.
run(dpkg --root=${root} --log=${WORK_DIR}/dpkg.log --force-not-root --force-depends
    --install "${deb}")
