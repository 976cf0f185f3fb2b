zelvar_test(test_native_midi_db LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/MidiDbLibraryTest.cpp)
target_include_directories(test_native_midi_db PRIVATE ${CMAKE_SOURCE_DIR}/native/zv_midi_db)
add_dependencies(test_native_midi_db zv_midi_db)
