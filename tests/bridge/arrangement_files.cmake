# Arrangement clip files: header probe, per-stream readers and the decoded-audio cache.
zelvar_test(test_arrangement_files LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClipFileTest.cpp
  LIBS zelvar_bridge_arrangement zelvar_decode_fixtures)
