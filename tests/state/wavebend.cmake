# The wave-bend instrument, the controller instrument and the mono synth on a headless engine
# with the real callback state, DSP host and factory code.
zelvar_test(test_state_wavebend LABEL unit SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/InstrumentFixture.h
  ${CMAKE_CURRENT_LIST_DIR}/WaveBendTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerMonoTest.cpp
  LIBS zelvar_state Qt6::Test)
add_dependencies(test_state_wavebend zv_graph_walk)

# The three instruments heard from MIDI through the audio host on the private jackd.
if(NOT TARGET PkgConfig::ZV_JACK)
  pkg_check_modules(ZV_JACK REQUIRED IMPORTED_TARGET GLOBAL jack)
endif()
zelvar_test(test_state_wavebend_jack LABEL audio TIMEOUT 300 SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PolySynthOnJack.h
  ${CMAKE_CURRENT_LIST_DIR}/WaveBendJackTest.cpp
  LIBS zelvar_state PkgConfig::ZV_JACK PkgConfig::RTMIDI PkgConfig::FFTW3F)
add_dependencies(test_state_wavebend_jack zv_graph_walk zv_audio_daw)
