# The tool's reference data (the description of every setting) is compiled into
# orlsettings, so the tool reads no file at run time. Included by the top-level
# CMakeLists after the tool target.
set(ORL_REFERENCE_FILES ${CMAKE_SOURCE_DIR}/tools/orlsettings/reference/descriptions.txt)
set(ORL_REFERENCE_NAMES descriptions_txt)
set(ORL_REFERENCE_CPP ${ORL_GEN}/reference_texts.cpp)
add_custom_command(OUTPUT ${ORL_REFERENCE_CPP}
  COMMAND ${CMAKE_COMMAND} "-DOUT=${ORL_REFERENCE_CPP}" "-DFILES=${ORL_REFERENCE_FILES}"
          "-DNAMES=${ORL_REFERENCE_NAMES}" "-DNAMESPACE=orlcli::reference_data"
          -P ${CMAKE_SOURCE_DIR}/cmake/embed_texts.cmake
  DEPENDS ${ORL_REFERENCE_FILES} ${CMAKE_SOURCE_DIR}/cmake/embed_texts.cmake
  COMMENT "Embedding the settings descriptions")
target_sources(orlsettings PRIVATE ${ORL_REFERENCE_CPP})
