# Whether hwloc is found, decided once: the target vant_hwloc (the library, and VANT_HAVE_HWLOC
# for the sources that use it) exists exactly when it is, and every folder asks for the target.
# The programs build without it; the tests need it, so that its tests can never be skipped
# unnoticed. The numbers alone never do.
#
# A toolchain build (another CPU, or x86's 32-bit mode) takes hwloc for its own target or goes
# without: pkg-config is asked only in the target's folders, unless PKG_CONFIG_LIBDIR says where
# to look, and what it finds must compile and link for the target. The host's hwloc, installed
# for the host's tests, is never taken.
if(NOT VANT_NUMERIC_TESTS_ONLY)
  if(VANT_BUILD_TESTS)
    set(vant_hwloc_required REQUIRED)
  endif()
  if(CMAKE_CROSSCOMPILING AND NOT DEFINED ENV{PKG_CONFIG_LIBDIR})
    separate_arguments(vant_target_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${vant_target_flags} -print-multiarch
                    OUTPUT_VARIABLE vant_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    set(vant_target_pkgconfig "")
    if(vant_multiarch)
      list(APPEND vant_target_pkgconfig /usr/lib/${vant_multiarch}/pkgconfig)
    endif()
    foreach(root IN LISTS CMAKE_FIND_ROOT_PATH)
      list(APPEND vant_target_pkgconfig ${root}/lib/pkgconfig)
    endforeach()
    string(REPLACE ";" ":" vant_target_pkgconfig "${vant_target_pkgconfig}")
    set(ENV{PKG_CONFIG_LIBDIR} "${vant_target_pkgconfig}")  # empty: nothing is found
    message(STATUS "hwloc for the target is looked for in '${vant_target_pkgconfig}'")
  endif()
  find_package(PkgConfig ${vant_hwloc_required})
  if(PkgConfig_FOUND)
    pkg_check_modules(HWLOC ${vant_hwloc_required} IMPORTED_TARGET hwloc)
  endif()
  if(HWLOC_FOUND)
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_LIBRARIES PkgConfig::HWLOC)
    check_cxx_source_compiles("#include <hwloc.h>
      int main() { hwloc_topology_t t; return hwloc_topology_init(&t); }" VANT_HWLOC_BUILDS)
    unset(CMAKE_REQUIRED_LIBRARIES)
    if(NOT VANT_HWLOC_BUILDS)
      if(VANT_BUILD_TESTS)
        message(FATAL_ERROR "hwloc was found but does not build for this target")
      endif()
      message(STATUS "hwloc was found but does not build for this target: building without it")
    endif()
  endif()
  if(HWLOC_FOUND AND VANT_HWLOC_BUILDS)
    add_library(vant_hwloc INTERFACE)
    target_link_libraries(vant_hwloc INTERFACE PkgConfig::HWLOC)
    target_compile_definitions(vant_hwloc INTERFACE VANT_HAVE_HWLOC)
  endif()
endif()
