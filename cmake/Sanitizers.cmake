# ONDREL_SANITIZE builds everything under AddressSanitizer and UndefinedBehaviorSanitizer, and
# any finding stops the program. ONDREL_FUZZ adds the libFuzzer targets; it needs clang and
# implies ONDREL_SANITIZE, with the effect code instrumented for coverage.
option(ONDREL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ONDREL_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(ONDREL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ONDREL_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  set(ONDREL_SANITIZE ON)
endif()

if(ONDREL_SANITIZE)
  set(ONDREL_SANITIZER_FLAGS
    -fsanitize=address,undefined
    -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  add_compile_options(${ONDREL_SANITIZER_FLAGS})
  add_link_options(${ONDREL_SANITIZER_FLAGS})
endif()

if(ONDREL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# ONDREL_THREAD_SANITIZE builds everything under ThreadSanitizer (clang), for the tests that call
# the effects from several threads. It cannot be combined with the sanitizers above.
option(ONDREL_THREAD_SANITIZE "Build with ThreadSanitizer (clang only)" OFF)

if(ONDREL_THREAD_SANITIZE)
  if(ONDREL_SANITIZE)
    message(FATAL_ERROR "ONDREL_THREAD_SANITIZE cannot be combined with ONDREL_SANITIZE or ONDREL_FUZZ")
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ONDREL_THREAD_SANITIZE needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  set(ONDREL_THREAD_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${ONDREL_THREAD_SANITIZER_FLAGS})
  add_link_options(${ONDREL_THREAD_SANITIZER_FLAGS})
endif()
