# The audio host libraries zv_audio_daw and zv_audio: code loading without a server, and real
if(NOT TARGET PkgConfig::ZV_JACK)
  pkg_check_modules(ZV_JACK REQUIRED IMPORTED_TARGET GLOBAL jack)
endif()
# streams on the private jackd (plus servers of their own for other rates and device death).
zelvar_test(test_native_audio_host LABEL unit SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AudioHostLibraryTest.cpp ${CMAKE_CURRENT_LIST_DIR}/AudioHostLibrary.h)
target_compile_definitions(test_native_audio_host PRIVATE ZV_NATIVE_DIR="${ZELVAR_NATIVE_DIR}")
add_dependencies(test_native_audio_host zv_audio_daw zv_audio)

zelvar_test(test_native_audio_stream LABEL audio SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AudioHostStreamTest.cpp ${CMAKE_CURRENT_LIST_DIR}/AudioHostLibrary.h
  ${CMAKE_CURRENT_LIST_DIR}/AudioHostJack.h
  LIBS PkgConfig::ZV_JACK PkgConfig::FFTW3F ${CMAKE_DL_LIBS})
target_compile_definitions(test_native_audio_stream PRIVATE ZV_NATIVE_DIR="${ZELVAR_NATIVE_DIR}")
add_dependencies(test_native_audio_stream zv_audio_daw zv_audio)
