# The effect graph of the engine state: modulation routes, rebuilt graph texts read back into the
# effects bus, live compilation, the parameter adapter, and effects heard through the callback.
zelvar_test(test_state_effect_graph LABEL unit SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/EffectGraphTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EffectParamAdapterTest.cpp
  LIBS zelvar_state)
add_dependencies(test_state_effect_graph zv_graph_walk)
