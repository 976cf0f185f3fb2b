zelvar_test(test_state_midi_jack LABEL audio SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/MidiStateJackTest.cpp
  LIBS zelvar_state)
add_dependencies(test_state_midi_jack zv_graph_walk)
