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
  # The services tests use the libcrypto they are given: a wrong one makes them fail.
  add_test(NAME services_wrong_libcrypto
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/services/wrong_libcrypto.sh ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh
                   $<TARGET_FILE:orl_services_tests>)
  set_tests_properties(services_wrong_libcrypto PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
# A services run whose cases needing libcrypto and 7-Zip were skipped for want of them
# reports as skipped, not passed.
# A download that does not stop (an endless body) fails the run instead of holding it.
if(TEST services)
  set_tests_properties(services PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 400)
endif()
# docs/CONFIGURATION.md names every environment variable and registry value the sources use.
if(NOT WIN32)
  add_test(NAME configuration_reference COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-configuration.sh ${CMAKE_SOURCE_DIR})
endif()
# The longest tests first: ctest orders a run by the times it measured before and, in a
# fresh build, by these figures (seconds of a 2-core run), so that no long test starts
# last and runs alone while the other cores idle.
if(WIN32)
  set(_orl_test_costs cli_wine_smoke 60 projector 20 appliance_host 13 profiles 13 displays 13
      platform 12 appliance 12 reliability 10 api 9)
else()
  set(_orl_test_costs serve_browser 30 projector 15 cli 10 reliability 6 api 5 services 3)
endif()
while(_orl_test_costs)
  list(POP_FRONT _orl_test_costs _name _cost)
  if(TEST ${_name})
    set_tests_properties(${_name} PROPERTIES COST ${_cost})
  endif()
endwhile()
