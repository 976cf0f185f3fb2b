zelvar_test(test_bridge_fault LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FaultCaptureTest.cpp
  LIBS zelvar_bridge_fault Qt6::Network)
