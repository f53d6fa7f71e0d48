# Instrumented builds: the sanitized build of everything, and the fuzzing build (clang only).

# Any finding ends the process at once; float-cast-overflow is not part of g++'s "undefined".
set(VANT_SANITIZERS address,undefined,float-cast-overflow)
if(VANT_SANITIZE OR VANT_BUILD_FUZZ)
  add_compile_options(-fsanitize=${VANT_SANITIZERS} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${VANT_SANITIZERS})
endif()
if(VANT_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VANT_BUILD_FUZZ needs clang++ (libFuzzer)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)  # coverage feedback for the whole library
endif()

# ThreadSanitizer watches the threads of the P-copy run; it cannot share a build with the above.
if(VANT_SANITIZE_THREAD)
  if(VANT_SANITIZE OR VANT_BUILD_FUZZ)
    message(FATAL_ERROR "VANT_SANITIZE_THREAD cannot be combined with VANT_SANITIZE or VANT_BUILD_FUZZ")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Instrumented builds (made RelWithDebInfo) compile at -O1 with line tables only: every frame of
# a sanitizer's report still names its line, and the build takes about a third less time than
# -O2 with full debug information.
if(VANT_SANITIZE OR VANT_SANITIZE_THREAD OR VANT_BUILD_FUZZ)
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
  set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
endif()

# g++'s maybe-uninitialized analysis reports, in these builds alone, values inside the standard
# library (std::regex's std::function) that are set on every path: the instrumentation hides the
# stores from it. The plain builds keep the warning.
if((VANT_SANITIZE OR VANT_SANITIZE_THREAD) AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-maybe-uninitialized)
endif()
