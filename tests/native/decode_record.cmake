# Decoder and recorder libraries, called through their C exports.
if(NOT TARGET zelvar_decode_fixtures)
  add_library(zelvar_decode_fixtures STATIC ${CMAKE_SOURCE_DIR}/tests/native/DecodeFixtures.cpp)
  target_include_directories(zelvar_decode_fixtures PUBLIC ${CMAKE_SOURCE_DIR}/tests/native)
  target_link_libraries(zelvar_decode_fixtures PUBLIC PkgConfig::SNDFILE PkgConfig::AVCODEC)
endif()

zelvar_test(test_native_decode LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DecodeLibraryTest.cpp
  LIBS zv_decode zelvar_decode_fixtures Qt6::Core)
target_include_directories(test_native_decode PRIVATE ${CMAKE_SOURCE_DIR}/native)
target_compile_options(test_native_decode PRIVATE -Wno-missing-field-initializers)
