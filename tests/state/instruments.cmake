# Instrument selection and activation, parameter routing, note and controller routing and the
# polyphonic synthesizer, on a headless engine with the real DSP host and factory code.
zelvar_test(test_state_instruments LABEL unit SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/InstrumentFixture.h
  ${CMAKE_CURRENT_LIST_DIR}/InstrumentSelectionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InstrumentActivatorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NoteRoutingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PolySynthTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InstrumentSoundTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VintagePolyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VintagePolyPatchTest.cpp
  LIBS zelvar_state Qt6::Test)
add_dependencies(test_state_instruments zv_graph_walk)

# The poly synth heard through the audio host on the private jackd.
if(NOT TARGET PkgConfig::ZV_JACK)
  pkg_check_modules(ZV_JACK REQUIRED IMPORTED_TARGET GLOBAL jack)
endif()
zelvar_test(test_state_polysynth_jack LABEL audio SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PolySynthOnJack.h
  ${CMAKE_CURRENT_LIST_DIR}/PolySynthJackTest.cpp
  LIBS zelvar_state PkgConfig::ZV_JACK PkgConfig::FFTW3F)
add_dependencies(test_state_polysynth_jack zv_graph_walk zv_audio_daw)

# Effects heard end to end through the audio host on the private jackd.
zelvar_test(test_state_effects_jack LABEL audio SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PolySynthOnJack.h
  ${CMAKE_CURRENT_LIST_DIR}/EffectsJackTest.cpp
  LIBS zelvar_state PkgConfig::ZV_JACK PkgConfig::FFTW3F)
add_dependencies(test_state_effects_jack zv_graph_walk zv_audio_daw)

# Every instrument played from a MIDI note, and a synth-maker chain built through the control
# file, heard through the audio host on the private jackd.
zelvar_test(test_state_instruments_jack LABEL audio TIMEOUT 300 SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PolySynthOnJack.h
  ${CMAKE_CURRENT_LIST_DIR}/InstrumentJackTest.cpp
  LIBS zelvar_state PkgConfig::ZV_JACK PkgConfig::RTMIDI PkgConfig::FFTW3F)
add_dependencies(test_state_instruments_jack zv_graph_walk zv_audio_daw)

# The vintage poly and the chorus heard through the audio host on the private jackd.
zelvar_test(test_state_vintage_jack LABEL audio TIMEOUT 300 SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PolySynthOnJack.h
  ${CMAKE_CURRENT_LIST_DIR}/VintagePolyJackTest.cpp
  LIBS zelvar_state PkgConfig::ZV_JACK PkgConfig::FFTW3F)
add_dependencies(test_state_vintage_jack zv_graph_walk zv_audio_daw)
