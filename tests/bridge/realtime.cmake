set(ZV_REALTIME_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/RealtimeFixture.h
  ${CMAKE_CURRENT_LIST_DIR}/RealtimeCallbackTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClipNoteSchedulerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputMonitoringTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MasterOutputTapTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RealtimeRenderValuesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RealtimeHandoverTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RealtimeModulationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GraphStateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EngineModelTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArrangementFixture.h
  ${CMAKE_CURRENT_LIST_DIR}/ArrangementPlaybackTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackInstrumentsRealtimeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackChainsRealtimeTest.cpp)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  # Small programs for the DSP host that show what the render callback hands them.
  list(APPEND ZV_REALTIME_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/DSPHostTrampolineProbe.S)
endif()
zelvar_test(RealtimeTest LABEL unit SOURCES ${ZV_REALTIME_TEST_SOURCES} LIBS zelvar_bridge)
add_dependencies(RealtimeTest zv_graph_walk)
if(TARGET zelvar_factory_code)
  add_dependencies(RealtimeTest zelvar_factory_code)
endif()
