# Arrangement clip files: header probe, per-stream readers and the decoded-audio cache.
if(NOT TARGET zelvar_decode_fixtures)
  add_library(zelvar_decode_fixtures STATIC ${CMAKE_SOURCE_DIR}/tests/native/DecodeFixtures.cpp)
  target_include_directories(zelvar_decode_fixtures PUBLIC ${CMAKE_SOURCE_DIR}/tests/native)
  target_link_libraries(zelvar_decode_fixtures PUBLIC PkgConfig::SNDFILE PkgConfig::AVCODEC)
endif()

zelvar_test(test_arrangement_files LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClipFileTest.cpp
  LIBS zelvar_bridge_arrangement zelvar_decode_fixtures)
