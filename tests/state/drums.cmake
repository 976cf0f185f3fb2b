# The drum machine: its editor model and the step clock the render callback runs (unit), and the
# pattern heard through the audio host on the private jackd (audio).
zelvar_test(test_state_drums LABEL unit SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DrumMachineStateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrumStepClockTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrumsHeadlessTest.cpp
  LIBS zelvar_state Qt6::Test)
add_dependencies(test_state_drums zv_graph_walk)

if(NOT TARGET PkgConfig::ZV_JACK)
  pkg_check_modules(ZV_JACK REQUIRED IMPORTED_TARGET GLOBAL jack)
endif()
zelvar_test(test_state_drums_jack LABEL audio SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PolySynthOnJack.h
  ${CMAKE_CURRENT_LIST_DIR}/DrumsJackTest.cpp
  LIBS zelvar_state PkgConfig::ZV_JACK PkgConfig::FFTW3F)
add_dependencies(test_state_drums_jack zv_graph_walk zv_audio_daw)
