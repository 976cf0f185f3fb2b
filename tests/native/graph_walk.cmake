zelvar_test(GraphWalkLibraryTest LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GraphWalkLibraryTest.cpp
  LIBS ${CMAKE_DL_LIBS})
target_include_directories(GraphWalkLibraryTest PRIVATE ${CMAKE_SOURCE_DIR}/native)
target_compile_definitions(GraphWalkLibraryTest PRIVATE
  ZV_GRAPH_WALK_LIB="$<TARGET_FILE:zv_graph_walk>")
add_dependencies(GraphWalkLibraryTest zv_graph_walk)
