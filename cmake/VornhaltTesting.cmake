include(GoogleTest)

# vornhalt_add_gtest(<target> SOURCES <files...> LIBS <libs...> [DPIS <dpi...>] [DESKTOP])
# One GoogleTest executable; every test case becomes a CTest test of its own, run in a
# process of its own. Windows tests run under Wine once per DPI listed (default 96).
# DESKTOP marks tests that use windows and the keyboard focus: they run one at a time
# per DPI, since they share that DPI's virtual display.
function(vornhalt_add_gtest target)
  cmake_parse_arguments(arg "DESKTOP" "" "SOURCES;LIBS;DPIS" ${ARGN})
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE ${arg_LIBS} GTest::gtest GTest::gmock GTest::gtest_main vornhalt_options)
  if(NOT WIN32)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS native)
    return()
  endif()
  if(NOT arg_DPIS)
    set(arg_DPIS 96)
  endif()
  foreach(dpi IN LISTS arg_DPIS)
    # One label only: gtest_discover_tests flattens list values into the property list.
    set(props ENVIRONMENT "VORNHALT_DPI=${dpi}" LABELS "windows${dpi}" TIMEOUT 120)
    if(arg_DESKTOP)
      list(APPEND props RESOURCE_LOCK "desktop${dpi}")
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      TEST_PREFIX "dpi${dpi}." PROPERTIES ${props})
  endforeach()
endfunction()
