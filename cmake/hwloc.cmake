# Whether hwloc is found, decided once: the target vant_hwloc (the library, and VANT_HAVE_HWLOC
# for the sources that use it) exists exactly when it is, and every folder asks for the target.
# The programs build without it; the tests need it, so that its tests can never be skipped
# unnoticed. The numbers alone never do.
if(NOT VANT_NUMERIC_TESTS_ONLY)
  if(VANT_BUILD_TESTS)
    set(vant_hwloc_required REQUIRED)
  endif()
  find_package(PkgConfig ${vant_hwloc_required})
  if(PkgConfig_FOUND)
    pkg_check_modules(HWLOC ${vant_hwloc_required} IMPORTED_TARGET hwloc)
  endif()
  if(HWLOC_FOUND)
    add_library(vant_hwloc INTERFACE)
    target_link_libraries(vant_hwloc INTERFACE PkgConfig::HWLOC)
    target_compile_definitions(vant_hwloc INTERFACE VANT_HAVE_HWLOC)
  endif()
endif()
