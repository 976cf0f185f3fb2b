zelvar_test(test_bridge_db LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/db/ZelvarDBStoreTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/db/ZelvarDBQueriesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/db/ZelvarDBImportTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/db/ZelvarDBSeedTest.cpp
  LIBS zelvar_bridge_db)
