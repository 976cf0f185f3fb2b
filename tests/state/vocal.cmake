# Vocal synthesis state: voice trajectories and their recorder, the LF glottal source, formant
# filters, the choir's voices, singers and scenes, the voice vector with its catalogue, routing and
# presets, gestures and the vocal lab, played through the real DSP host and choir code.
zelvar_test(test_state_vocal LABEL unit SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/VocalFixture.h
  ${CMAKE_CURRENT_LIST_DIR}/VoiceTrajectoryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GlottalFormantTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChoirVoicesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VoiceDimensionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GestureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VocalLabTest.cpp
  LIBS zelvar_state Qt6::Test PkgConfig::FFTW3F)
add_dependencies(test_state_vocal zv_graph_walk zelvar_factory_code)

# The choir heard through the audio host on the private jackd.
if(NOT TARGET PkgConfig::ZV_JACK)
  pkg_check_modules(ZV_JACK REQUIRED IMPORTED_TARGET GLOBAL jack)
endif()
zelvar_test(test_state_choir_jack LABEL audio SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ChoirJackTest.cpp
  LIBS zelvar_state PkgConfig::ZV_JACK PkgConfig::FFTW3F)
add_dependencies(test_state_choir_jack zv_graph_walk zv_audio_daw zelvar_factory_code)
