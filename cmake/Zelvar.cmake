# Shared helpers for the project's targets.

# A native library: a plain C-ABI shared object under lib/zelvar/, no Qt, no exceptions across
# its boundary, only its named exports visible.
function(zelvar_native_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${ZELVAR_NATIVE_DIR}
    PREFIX "lib"
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    AUTOMOC OFF)
  target_compile_definitions(${name} PRIVATE ZV_BUILDING_NATIVE=1)
  if(ARG_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  endif()
endfunction()

# A GoogleTest program registered with ctest under one label (unit, gui or audio).
# Every test program gets a private HOME and XDG folders and Qt's offscreen platform.
function(zelvar_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zelvar_test_support ${ARG_LIBS})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;JACK_NO_START_SERVER=1")
  # A JACK program also runs whole, so a fault one test leaves for the next (a client of a server
  # that has gone) shows.
  if(name MATCHES "_jack$")
    add_test(NAME ${name}.whole COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}.whole PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 900
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;JACK_NO_START_SERVER=1")
  endif()
endfunction()

# A Google Benchmark program; built with everything, run by hand.
function(zelvar_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
endfunction()
