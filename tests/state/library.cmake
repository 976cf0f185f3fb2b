# The audio library: the folder walk and header probes, the scanner with its merges, recent
# files, watch and cache file. Durations come from the decoder library of the build tree.
zelvar_test(test_state_library LABEL unit SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/LibraryFixture.h
  ${CMAKE_CURRENT_LIST_DIR}/AudioLibraryWalkTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioFileScannerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryCacheTest.cpp
  LIBS zelvar_state zelvar_decode_fixtures)
add_dependencies(test_state_library zv_decode zv_graph_walk)
