# The demo player, its built-in scripts and the self-tests, on a headless engine.
zelvar_test(test_state_demos LABEL unit SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DemoPlayerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelfTestsTest.cpp
  LIBS zelvar_state Qt6::Test)
add_dependencies(test_state_demos zv_graph_walk)
