# End-to-end tests of the orlsettings host: natively a GoogleTest program that runs the
# built tool in processes of its own; in the Windows build a smoke run of the tool
# under Wine.
if(TARGET orlsettings)
  if(NOT WIN32)
    file(GLOB ORL_CLI_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/cli/*.cpp)
    add_executable(orl_cli_tests ${ORL_CLI_TESTS})
    target_include_directories(orl_cli_tests PRIVATE ${ORL_HOST_HEADERS})
    target_compile_definitions(orl_cli_tests PRIVATE ORL_TOOL="$<TARGET_FILE:orlsettings>"
                               ORL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_link_libraries(orl_cli_tests PRIVATE GTest::gtest_main)
    add_dependencies(orl_cli_tests orlsettings)
    add_test(NAME cli COMMAND orl_cli_tests)
    add_test(NAME cli_bash_completion
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/cli/bash_completion_test.sh $<TARGET_FILE:orlsettings>
                     ${ORL_CLI_BASH_COMPLETION})
    if(DEFINED ORL_CLI_MAN_PAGE)
      add_test(NAME cli_man_page
               COMMAND bash ${CMAKE_SOURCE_DIR}/tests/cli/man_page_test.sh ${ORL_CLI_MAN_PAGE} $<TARGET_FILE:orlsettings>)
    endif()
  else()
    add_test(NAME cli_wine_smoke
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/cli/wine_smoke.sh $<TARGET_FILE:orlsettings>
                     $<TARGET_FILE:orlSettings> ${CMAKE_SOURCE_DIR}/tests/data/edid)
  endif()
endif()
