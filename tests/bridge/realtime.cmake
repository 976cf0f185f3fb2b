zelvar_test(RealtimeTest LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/RealtimeFixture.h
    ${CMAKE_CURRENT_LIST_DIR}/RealtimeCallbackTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RealtimeHandoverTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RealtimeModulationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GraphStateTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EngineModelTest.cpp
  LIBS zelvar_bridge)
add_dependencies(RealtimeTest zv_graph_walk)
if(TARGET zelvar_factory_code)
  add_dependencies(RealtimeTest zelvar_factory_code)
endif()
