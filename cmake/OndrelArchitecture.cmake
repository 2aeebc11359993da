# ONDREL_ARCH_NAME: the processor the build is for, as Linux plug-in formats name it in their
# folders (e.g. <arch>-linux inside a VST3 bundle): x86_64 or aarch64, whatever spelling
# CMAKE_SYSTEM_PROCESSOR uses.
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" ondrel_processor)
if(ondrel_processor MATCHES "^(x86_64|amd64|x64)$")
  set(ONDREL_ARCH_NAME x86_64)
elseif(ondrel_processor MATCHES "^(aarch64|arm64)$")
  set(ONDREL_ARCH_NAME aarch64)
else()
  message(FATAL_ERROR "Ondrel builds for x86_64 and aarch64, not ${CMAKE_SYSTEM_PROCESSOR}")
endif()
