# Instrument tracks on instruments of their own, through the render callback.
zelvar_test(test_state_track_instruments LABEL unit SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/TrackInstrumentsTest.cpp
  LIBS zelvar_state)
add_dependencies(test_state_track_instruments zv_graph_walk)
