# Audio files in the engine state: loading, bounce, recording, metronome and print to track.
zelvar_test(test_state_audiofiles LABEL unit SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AudioFileStateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordingStateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintToTrackStateTest.cpp
  LIBS zelvar_state)
add_dependencies(test_state_audiofiles zv_graph_walk zv_decode zv_record_stub)
target_compile_definitions(test_state_audiofiles PRIVATE ZV_RECORD_STUB="$<TARGET_FILE:zv_record_stub>")
