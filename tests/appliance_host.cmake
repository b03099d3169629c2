# The appliance's profile API tests run as the appliance's rendering program: the
# library switches to the appliance edition by the host executable's name, so the
# program is named "TarnRender" ("TarnRender.exe" in the Windows build). It lives in a
# folder of its own, beside the store's program of the same name; on Windows the
# library is copied next to it.
file(GLOB ORL_APPLIANCE_HOST_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/api/appliance_host/*.cpp)
if(ORL_APPLIANCE_HOST_TESTS)
  set(_dir ${CMAKE_BINARY_DIR}/appliance-host)
  add_executable(orl_appliance_host_tests ${ORL_APPLIANCE_HOST_TESTS})
  set_target_properties(orl_appliance_host_tests PROPERTIES OUTPUT_NAME TarnRender RUNTIME_OUTPUT_DIRECTORY ${_dir})
  target_include_directories(orl_appliance_host_tests PRIVATE ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR})
  target_link_libraries(orl_appliance_host_tests PRIVATE orlSettings orl_platform GTest::gmock GTest::gtest_main)
  target_compile_definitions(orl_appliance_host_tests PRIVATE ORL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_options(orl_appliance_host_tests PRIVATE ${ORL_EXE_LINK})
  if(WIN32)
    add_custom_command(TARGET orl_appliance_host_tests POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:orlSettings> ${_dir})
  endif()
  add_test(NAME appliance_host COMMAND orl_appliance_host_tests)
  orl_test_registry(appliance_host)
endif()
