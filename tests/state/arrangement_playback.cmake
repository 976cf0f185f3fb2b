# Arrangement playback from the engine state: clips heard where the edits put them, through the
# mixer and the inserts, after a reopen, in bounces and stems, from a print, and bad clip files.
zelvar_test(test_state_arrangement_playback LABEL unit SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ArrangementPlaybackStateTest.cpp
  LIBS zelvar_state)
add_dependencies(test_state_arrangement_playback zv_graph_walk)
