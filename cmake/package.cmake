# The Debian packages, one per kind of user, each depending only on what its programs link:
# `cpack -G DEB` in the build folder makes
#   vant          vant, vant-plot, vant-compare and vant-submit (where libcurl was found), and
#                 their pages
#   vant-mpi      vant-mpi and its page, where MPI was found (component mpi)
#   vant-archive  the archive server, its page and its systemd unit, where it is built
#                 (component archive)
# An install rule belongs to the vant package unless it names its component.
set(CPACK_PACKAGE_NAME vant)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "VANT developers <${VANT_CONTACT_ADDRESS}>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)       # vant_1.0.0_amd64.deb, vant-mpi_1.0.0_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)        # each package's libraries, as its programs link them
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)

set(CPACK_COMPONENTS_ALL vant)
set(CPACK_DEBIAN_VANT_PACKAGE_NAME vant)
set(CPACK_COMPONENT_VANT_DESCRIPTION
    "console benchmark of how fast a machine tightens a numerical bound
VANT times one fixed numerical job at a rising number of subintervals, from a
few bytes in cache to many megabytes in main memory, and folds the rates into
one net figure. vant-plot charts and compares its results files, vant-compare
says whether they differ for real; vant-submit sends them to a results
archive.")

if(TARGET vant-mpi)
  list(APPEND CPACK_COMPONENTS_ALL mpi)
  set(CPACK_DEBIAN_MPI_PACKAGE_NAME vant-mpi)
  set(CPACK_COMPONENT_MPI_DESCRIPTION
      "VANT benchmark on every host of an MPI cluster at once
vant-mpi runs the VANT measurement on every rank of an MPI job, each rank's
copies timed together, and writes one results file for the whole cluster.
Start it with the cluster's MPI launcher; vant-plot (package vant) charts the
file.")
endif()

if(TARGET vant-archive)
  list(APPEND CPACK_COMPONENTS_ALL archive)
  set(CPACK_DEBIAN_ARCHIVE_PACKAGE_NAME vant-archive)
  set(CPACK_COMPONENT_ARCHIVE_DESCRIPTION
      "results archive server for the VANT benchmark
vant-archive receives VANT results files over HTTP, verifies each run before
it keeps it, and serves the runs as web pages (a leaderboard, each run's page
and chart, comparisons) and through a JSON API. It comes with a systemd
unit, installed but not enabled.")
endif()
include(CPack)
