zelvar_test(test_state_engine LABEL unit SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/EngineTypesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EngineStateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EngineStateFeaturesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EngineFeaturesTest.cpp
  LIBS zelvar_state)
# Headless engine starts open the graph-walk library from the build tree.
add_dependencies(test_state_engine zv_graph_walk)
