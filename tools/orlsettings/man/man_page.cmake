# The man page orlsettings(1), made from the tool's own help by make-man-page.sh each
# time the tool is built, and installed by cmake/install.cmake (ORL_CLI_MAN_PAGE).
# Native builds only: a cross build cannot run the tool it makes.
if(NOT CMAKE_CROSSCOMPILING)
  set(ORL_CLI_MAN_PAGE ${CMAKE_BINARY_DIR}/man/orlsettings.1)
  add_custom_command(OUTPUT ${ORL_CLI_MAN_PAGE}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/make-man-page.sh $<TARGET_FILE:orlsettings> ${PROJECT_VERSION}
            ${ORL_CLI_MAN_PAGE}
    DEPENDS orlsettings ${CMAKE_CURRENT_LIST_DIR}/make-man-page.sh
    COMMENT "Man page of orlsettings")
  add_custom_target(orlsettings_man_page ALL DEPENDS ${ORL_CLI_MAN_PAGE})
endif()
