# The effect processors heard through the render callback on the effects bus, our reader of graph
# programs, and swapping effects while a render thread plays (also run by scripts/sanitize).
zelvar_test(test_effects LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EffectsFixture.h
    ${CMAKE_CURRENT_LIST_DIR}/EffectLawsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GraphProgramReaderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EffectsBusSwapTest.cpp
  LIBS zelvar_bridge)
add_dependencies(test_effects zv_graph_walk)
