# The demo player, its built-in scripts and the self-tests, on a headless engine.
zelvar_test(test_state_demos LABEL unit SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DemoPlayerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelfTestsTest.cpp
  LIBS zelvar_state Qt6::Test)
add_dependencies(test_state_demos zv_graph_walk)

# The scripts and the smoke test against an engine playing through the private jackd.
zelvar_test(test_state_demos_jack LABEL audio TIMEOUT 300 SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DemosJackTest.cpp
  LIBS zelvar_state)
add_dependencies(test_state_demos_jack zv_graph_walk zv_audio_daw)
