# The arpeggiators on a headless engine with the real DSP host and factory code: lists, the step
# clock driven by the test, and renders through the real render callback.
zelvar_test(test_state_arpeggiators LABEL unit SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ArpFixture.h
  ${CMAKE_CURRENT_LIST_DIR}/ArpeggiatorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnalogArpTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArpVariantsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArpRenderTest.cpp
  LIBS zelvar_state Qt6::Test)
add_dependencies(test_state_arpeggiators zv_graph_walk)

# Every arpeggiator heard through the audio host on the private jackd, from keys held on a JACK
# MIDI port.
if(NOT TARGET PkgConfig::ZV_JACK)
  pkg_check_modules(ZV_JACK REQUIRED IMPORTED_TARGET GLOBAL jack)
endif()
zelvar_test(test_state_arpeggiators_jack LABEL audio TIMEOUT 300 SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ArpeggiatorJackTest.cpp
  LIBS zelvar_state PkgConfig::ZV_JACK PkgConfig::RTMIDI PkgConfig::FFTW3F)
add_dependencies(test_state_arpeggiators_jack zv_graph_walk zv_audio_daw)
