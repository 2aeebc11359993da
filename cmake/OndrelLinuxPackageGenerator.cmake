# Read by cpack for each generator. A package holds the plug-ins under its own prefix: the rule
# that sends a prefix inside the home folder to ~/.vst and ~/.lv2 must not see the staging
# folder cpack installs into (the install runs in this process, with this environment).
set(ENV{HOME} "")
# The .deb installs into /usr.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
