zelvar_test(test_state_lifecycle LABEL unit SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/LifecycleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PollTest.cpp
  LIBS zelvar_state)
# Headless starts open the graph-walk library from the build tree.
add_dependencies(test_state_lifecycle zv_graph_walk)

zelvar_test(test_state_lifecycle_jack LABEL audio SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/LifecycleJackTest.cpp
  LIBS zelvar_state)
add_dependencies(test_state_lifecycle_jack zv_graph_walk zv_audio_daw)
