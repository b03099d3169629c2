# Further build rules of the tests, included at the end of the test section of
# CMakeLists.txt. Each stand-in that needs rules of its own keeps them beside its sources.
include(${CMAKE_SOURCE_DIR}/tests/fakes/dll/fake_dlls.cmake)
include(${CMAKE_SOURCE_DIR}/tests/fakes/programs/programs.cmake)
include(${CMAKE_SOURCE_DIR}/tests/cli.cmake)
include(${CMAKE_SOURCE_DIR}/tests/serve.cmake)
include(${CMAKE_SOURCE_DIR}/tests/appliance_host.cmake)
if(WIN32)
  add_test(NAME wine_side_by_side
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/platform/wine_side_by_side.sh $<TARGET_FILE:orl_test_child>)
  set_tests_properties(wine_side_by_side PROPERTIES TIMEOUT 90)
endif()
# docs/CONFIGURATION.md names every environment variable and registry value the sources use.
if(NOT WIN32)
  add_test(NAME configuration_reference COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-configuration.sh ${CMAKE_SOURCE_DIR})
endif()
