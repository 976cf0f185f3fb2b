# Audio files in and out: decoder bridge, loaded audio, file loading, bounce, print to track and
# the recorder bridge.
zelvar_test(test_bridge_files LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DecodeBridgeTest.cpp ${CMAKE_CURRENT_LIST_DIR}/BounceWriterTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BouncePrintToTrackTest.cpp
  LIBS zelvar_bridge_files zelvar_decode_fixtures)
target_compile_options(test_bridge_files PRIVATE -Wno-missing-field-initializers)
add_dependencies(test_bridge_files zv_decode zv_decode_stub)
target_compile_definitions(test_bridge_files PRIVATE ZV_DECODE_STUB="$<TARGET_FILE:zv_decode_stub>")

# A stand-in decoder library that stalls on request.
add_library(zv_decode_stub SHARED ${CMAKE_CURRENT_LIST_DIR}/DecodeStubLibrary.cpp)
set_target_properties(zv_decode_stub PROPERTIES CXX_VISIBILITY_PRESET hidden AUTOMOC OFF
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/test)

# A stand-in recorder library whose answers the tests choose.
add_library(zv_record_stub SHARED ${CMAKE_CURRENT_LIST_DIR}/RecordStubLibrary.cpp)
set_target_properties(zv_record_stub PROPERTIES CXX_VISIBILITY_PRESET hidden AUTOMOC OFF
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/test)

pkg_check_modules(ZV_JACK REQUIRED IMPORTED_TARGET jack)
zelvar_test(test_bridge_record LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RecordBridgeTest.cpp
  LIBS zelvar_bridge_files)
target_compile_definitions(test_bridge_record PRIVATE ZV_RECORD_STUB="$<TARGET_FILE:zv_record_stub>")
add_dependencies(test_bridge_record zv_record_stub)

zelvar_test(test_bridge_record_jack LABEL audio
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RecordBridgeJackTest.cpp
  LIBS zelvar_bridge_files PkgConfig::ZV_JACK)
target_include_directories(test_bridge_record_jack PRIVATE ${CMAKE_SOURCE_DIR}/tests/native)
add_dependencies(test_bridge_record_jack zv_record)
