zelvar_test(test_state_project LABEL unit SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ProjectFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProjectRecordsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProjectAtomicSaveTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackupTest.cpp
  LIBS zelvar_project)
