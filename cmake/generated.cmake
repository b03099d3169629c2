# Sources generated at build time for the displays subsystem: the table of display
# manufacturers, made from the public PNP ID registry as Debian's hwdata ships it.
set(ORL_PNP_IDS /usr/share/hwdata/pnp.ids CACHE FILEPATH "the PNP ID registry (hwdata pnp.ids)")
set(ORL_PNP_SUPPLEMENT ${CMAKE_SOURCE_DIR}/displays/pnp_supplement.txt)
set(ORL_PNP_GENERATOR ${CMAKE_SOURCE_DIR}/displays/pnp_vendor_table.cmake)
set(ORL_PNP_CPP ${ORL_GEN}/pnp_vendor_table.cpp)
add_custom_command(OUTPUT ${ORL_PNP_CPP}
  COMMAND ${CMAKE_COMMAND} "-DREGISTRY=${ORL_PNP_IDS}" "-DSUPPLEMENT=${ORL_PNP_SUPPLEMENT}"
          "-DOUT=${ORL_PNP_CPP}" -P ${ORL_PNP_GENERATOR}
  DEPENDS ${ORL_PNP_IDS} ${ORL_PNP_SUPPLEMENT} ${ORL_PNP_GENERATOR}
  COMMENT "Generating the display manufacturer table")
list(APPEND ORL_DISPLAYS_GENERATED_SOURCES ${ORL_PNP_CPP})
