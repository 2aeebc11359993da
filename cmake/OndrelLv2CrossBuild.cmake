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

# The generator as built for the build machine.
include(${CMAKE_CURRENT_LIST_DIR}/OndrelNativeTools.cmake)
set(ONDREL_LV2_GENERATOR_DEPENDS ondrel-native-tools ${ONDREL_LV2_GENERATOR})
