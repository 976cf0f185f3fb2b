# The effect processors heard through the render callback on the effects bus, our reader of graph
# programs, swapping effects while a render thread plays (also run by scripts/sanitize), and the
# channel strip's processors called directly.
zelvar_test(test_effects LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EffectsFixture.h
    ${CMAKE_CURRENT_LIST_DIR}/EffectLawsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GraphProgramReaderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EffectsBusSwapTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChannelProcessorsTest.cpp
  LIBS zelvar_bridge)
add_dependencies(test_effects zv_graph_walk)
