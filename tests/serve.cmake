# Tests of the settings editor (orlsettings serve): natively the JSON API over HTTP and
# the page in headless Chromium (Debian's chromium, chromedriver and python3-selenium),
# in the Windows build a smoke run of the server under Wine reached over loopback.
if(TARGET orlsettings)
  if(NOT WIN32)
    set(ORL_SERVE_PYTHON /usr/bin/python3 CACHE FILEPATH "Python with Debian's python3-selenium")
    add_test(NAME serve_api COMMAND ${ORL_SERVE_PYTHON} ${CMAKE_SOURCE_DIR}/tests/serve/api_test.py)
    add_test(NAME serve_browser COMMAND ${ORL_SERVE_PYTHON} ${CMAKE_SOURCE_DIR}/tests/serve/browser_test.py)
    set_tests_properties(serve_api serve_browser PROPERTIES ENVIRONMENT "ORL_TOOL=$<TARGET_FILE:orlsettings>")
    # One browser at a time keeps the run short on a small machine.
    set_tests_properties(serve_browser PROPERTIES RESOURCE_LOCK chromium TIMEOUT 600)
  else()
    add_test(NAME serve_wine_smoke COMMAND bash ${CMAKE_SOURCE_DIR}/tests/serve/wine_smoke.sh $<TARGET_FILE:orlsettings>)
  endif()
endif()
