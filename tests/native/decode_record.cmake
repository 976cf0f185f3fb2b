# Decoder and recorder libraries, called through their C exports.
zelvar_test(test_native_decode LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DecodeLibraryTest.cpp
  LIBS zv_decode zelvar_decode_fixtures Qt6::Core)
target_include_directories(test_native_decode PRIVATE ${CMAKE_SOURCE_DIR}/native)
target_compile_options(test_native_decode PRIVATE -Wno-missing-field-initializers)

pkg_check_modules(ZV_JACK REQUIRED IMPORTED_TARGET jack)
zelvar_test(test_native_record LABEL audio
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RecordLibraryTest.cpp
  LIBS zv_record PkgConfig::ZV_JACK Qt6::Core)
target_include_directories(test_native_record PRIVATE ${CMAKE_SOURCE_DIR}/native)
