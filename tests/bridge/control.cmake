zelvar_test(test_bridge_control LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ControlLinkTest.cpp
  LIBS zelvar_bridge_control)
