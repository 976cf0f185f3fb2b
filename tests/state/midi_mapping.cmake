# MIDI clip playback and recording, the instruments' controller maps, controller detection and
# the controller panel's event processing, on a headless engine.
zelvar_test(test_state_midi_mapping LABEL unit SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/MidiClipsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MidiMappingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerPanelTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyboardRouterTest.cpp
  LIBS zelvar_state)
add_dependencies(test_state_midi_mapping zv_graph_walk)

# Clip playback and recording heard through the audio host on the private jackd.
if(NOT TARGET PkgConfig::ZV_JACK)
  pkg_check_modules(ZV_JACK REQUIRED IMPORTED_TARGET GLOBAL jack)
endif()
zelvar_test(test_state_midi_clips_jack LABEL audio TIMEOUT 300 SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/MidiClipsJackTest.cpp
  LIBS zelvar_state PkgConfig::ZV_JACK PkgConfig::RTMIDI PkgConfig::FFTW3F)
add_dependencies(test_state_midi_clips_jack zv_graph_walk zv_audio_daw)
