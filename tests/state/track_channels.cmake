# Each track's own channel processing, through the render callback.
zelvar_test(test_state_track_channels LABEL unit SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/TrackChannelsTest.cpp
  LIBS zelvar_state)
add_dependencies(test_state_track_channels zv_graph_walk)
