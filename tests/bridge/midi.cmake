zelvar_test(test_bridge_midi_db LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MidiLearnStoreTest.cpp
  LIBS zelvar_bridge_midi)
zelvar_test(test_bridge_midi LABEL audio
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MidiInputTest.cpp
  LIBS zelvar_bridge_midi)
