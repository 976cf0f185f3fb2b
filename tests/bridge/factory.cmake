# Factory DSP code: registry, programs and builders, DSP host and trampoline, kernels, activation.
set(ZV_FACTORY_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PFunctionRegistryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FactoryProgramTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DSPHostTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FactoryKernelTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FactoryChoirTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FactoryActivationTest.cpp)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  list(APPEND ZV_FACTORY_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/DSPHostTrampolineProbe.S)
endif()
zelvar_test(factory_tests LABEL unit SOURCES ${ZV_FACTORY_TEST_SOURCES}
  LIBS zelvar_bridge_dsp PkgConfig::FFTW3F)
add_dependencies(factory_tests zelvar_factory_code)
