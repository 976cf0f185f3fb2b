zelvar_test(test_state_persistence LABEL unit SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/UndoTracksTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutomationEvalTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutomationLanesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProjectSaveStateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackupsStateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InsertsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArrangementTest.cpp
  LIBS zelvar_state)
# Headless engine starts open the graph-walk library from the build tree.
add_dependencies(test_state_persistence zv_graph_walk zv_decode)
