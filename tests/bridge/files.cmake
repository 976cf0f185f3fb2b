# Audio files in and out: decoder bridge, loaded audio, file loading, bounce, print to track and
# the recorder bridge.
if(NOT TARGET zelvar_decode_fixtures)
  add_library(zelvar_decode_fixtures STATIC ${CMAKE_SOURCE_DIR}/tests/native/DecodeFixtures.cpp)
  target_include_directories(zelvar_decode_fixtures PUBLIC ${CMAKE_SOURCE_DIR}/tests/native)
  target_link_libraries(zelvar_decode_fixtures PUBLIC PkgConfig::SNDFILE PkgConfig::AVCODEC)
endif()

zelvar_test(test_bridge_files LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DecodeBridgeTest.cpp ${CMAKE_CURRENT_LIST_DIR}/BounceWriterTest.cpp
  LIBS zelvar_bridge_files zelvar_decode_fixtures)
target_compile_options(test_bridge_files PRIVATE -Wno-missing-field-initializers)
add_dependencies(test_bridge_files zv_decode)
