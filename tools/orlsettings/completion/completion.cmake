# The bash completion of orlsettings, installed by cmake/install.cmake
# (ORL_CLI_BASH_COMPLETION) where bash-completion looks for it. Not in the Windows zip.
if(NOT WIN32)
  set(ORL_CLI_BASH_COMPLETION ${CMAKE_CURRENT_LIST_DIR}/orlsettings.bash)
endif()
