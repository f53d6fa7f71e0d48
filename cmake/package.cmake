# The Debian package of both programs and their manual pages: `cpack -G DEB` in the build folder.
set(CPACK_PACKAGE_NAME vant)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "VANT developers <${VANT_CONTACT_ADDRESS}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "console benchmark of how fast a machine tightens a numerical bound")
set(CPACK_PACKAGE_DESCRIPTION
    "VANT times one fixed numerical job at a rising number of subintervals, from a
few bytes in cache to many megabytes in main memory, and folds the rates into
one net figure. vant-plot charts and compares its results files.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)       # vant_1.0.0_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)        # libc6, libstdc++6, libgcc-s1 at the versions linked
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
