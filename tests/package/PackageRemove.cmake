# Removes the .deb that PackageSetup.cmake installed into its scratch root, and checks that
# nothing is left there but dpkg's own database.
# -DWORK_DIR=
set(root "${WORK_DIR}/root")
execute_process(COMMAND dpkg --root=${root} --log=${WORK_DIR}/dpkg.log --force-not-root
                        --remove ondrel
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg --remove failed (${status}):\n${out}${err}")
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${root}" "${root}/*")
list(FILTER left EXCLUDE REGEX "^var(/lib(/dpkg(/.*)?)?)?$")
if(left)
  message(FATAL_ERROR "dpkg --remove left behind: ${left}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
