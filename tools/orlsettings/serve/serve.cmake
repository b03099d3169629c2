# The editor's page (HTML, script, style) is compiled into orlsettings, so the server
# reads no file at run time. Included by the top-level CMakeLists after the tool target.
set(ORL_PAGE_FILES ${CMAKE_SOURCE_DIR}/tools/orlsettings/serve/page/index.html
                   ${CMAKE_SOURCE_DIR}/tools/orlsettings/serve/page/app.js
                   ${CMAKE_SOURCE_DIR}/tools/orlsettings/serve/page/style.css)
set(ORL_PAGE_NAMES index_html app_js style_css)
set(ORL_PAGE_CPP ${ORL_GEN}/page_assets.cpp)
string(REPLACE ";" "\\;" _files "${ORL_PAGE_FILES}")
string(REPLACE ";" "\\;" _names "${ORL_PAGE_NAMES}")
add_custom_command(OUTPUT ${ORL_PAGE_CPP}
  COMMAND ${CMAKE_COMMAND} "-DOUT=${ORL_PAGE_CPP}" "-DFILES=${_files}" "-DNAMES=${_names}"
          "-DNAMESPACE=orlcli::page_assets" -P ${CMAKE_SOURCE_DIR}/cmake/embed_texts.cmake
  DEPENDS ${ORL_PAGE_FILES} ${CMAKE_SOURCE_DIR}/cmake/embed_texts.cmake
  COMMENT "Embedding the editor's page")
target_sources(orlsettings PRIVATE ${ORL_PAGE_CPP})
if(WIN32)
  # Winsock for the server, the system random source for the token.
  target_link_libraries(orlsettings PRIVATE ws2_32 bcrypt)
else()
  target_link_libraries(orlsettings PRIVATE pthread)
endif()
