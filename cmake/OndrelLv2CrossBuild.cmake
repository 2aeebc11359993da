# Included by lv2/ in a cross build of the Linux plug-ins.

# LV2 is headers alone, the same for every processor: Debian's package for the target shares
# them with the build machine's. The cross compiler sees them through a folder that holds
# nothing but them, so that no other header of the build machine is taken for the target's.
pkg_get_variable(ondrel_lv2_includedir lv2 includedir)
set(ondrel_lv2_headers ${CMAKE_BINARY_DIR}/lv2-headers)
file(MAKE_DIRECTORY ${ondrel_lv2_headers})
file(CREATE_LINK ${ondrel_lv2_includedir}/lv2 ${ondrel_lv2_headers}/lv2 SYMBOLIC)
set_property(TARGET PkgConfig::LV2 APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES
             ${ondrel_lv2_headers})

# The generator built from the same sources for the build machine, with its own compiler, in a
# build folder of its own; rebuilt whenever the effects change, like the cross build itself.
include(ExternalProject)
set(native_build ${CMAKE_BINARY_DIR}/native-lv2-generator)
set(ONDREL_LV2_GENERATOR ${native_build}/lv2-build/ondrel-lv2-generate)
ExternalProject_Add(ondrel-lv2-generate-native
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${native_build}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DONDREL_BUILD_TESTS=OFF -DONDREL_BUILD_BENCHMARKS=OFF
  # A make of its own, not a child of the cross build's: that one's job slots are not passed
  # down to a command run by a custom rule.
  BUILD_COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS
                ${CMAKE_COMMAND} --build <BINARY_DIR> --target ondrel-lv2-generate --parallel 4
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${ONDREL_LV2_GENERATOR}
  INSTALL_COMMAND "")
set(ONDREL_LV2_GENERATOR_DEPENDS ondrel-lv2-generate-native ${ONDREL_LV2_GENERATOR})
