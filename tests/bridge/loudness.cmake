# The loudness measurement of the master output, alone and fed through the render callback.
zelvar_test(test_loudness LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/RealtimeFixture.h
    ${CMAKE_CURRENT_LIST_DIR}/LoudnessMeasurementTest.cpp
  LIBS zelvar_bridge)
add_dependencies(test_loudness zv_graph_walk)
