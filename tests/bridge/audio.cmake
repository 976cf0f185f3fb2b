# Native library lookup, the audio host bridge, the device monitor and the watchdog.
if(NOT TARGET PkgConfig::ZV_JACK)
  pkg_check_modules(ZV_JACK REQUIRED IMPORTED_TARGET GLOBAL jack)
endif()
zelvar_test(test_bridge_audio_unit LABEL unit SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DylibResolverTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WatchdogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceMonitorTest.cpp
  LIBS zelvar_bridge_audio)

pkg_check_modules(ZV_TEST_ALSA REQUIRED IMPORTED_TARGET alsa)
# A host build without _zv_wf_swap, beside the real ones, for the bridge's missing-export path.
zelvar_native_library(zv_audio_test_noswap SOURCES
  ${CMAKE_SOURCE_DIR}/native/zv_audio/ZvAudioHost.cpp ${CMAKE_SOURCE_DIR}/native/zv_audio/RenderGlue.S
  LIBS PkgConfig::RTAUDIO PkgConfig::SAMPLERATE PkgConfig::ZV_TEST_ALSA Threads::Threads)
target_compile_definitions(zv_audio_test_noswap PRIVATE ZV_AUDIO_CHANNELS=2 ZV_AUDIO_HOST_CALLBACK=1
  ZV_AUDIO_OMIT_SWAP=1)

zelvar_test(test_bridge_audio_host LABEL audio SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AudioHostBridgeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceMonitorJackTest.cpp
  LIBS zelvar_bridge_audio PkgConfig::ZV_JACK PkgConfig::FFTW3F)
add_dependencies(test_bridge_audio_host zv_audio_daw zv_audio zv_audio_test_noswap)
