# Content packs: archives the tests build with libarchive, installs from a loopback HTTP server,
# from local files and from picked archives, refusals and uninstalling.
pkg_check_modules(ZV_TEST_LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
zelvar_test(test_bridge_packages LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ArchiveBuilder.h ${CMAKE_CURRENT_LIST_DIR}/PackageArchiveTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PackageManagerTest.cpp
  LIBS zelvar_bridge_packages PkgConfig::ZV_TEST_LIBARCHIVE Qt6::Network)
