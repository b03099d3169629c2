# cmake -P script: turns text files (the settings catalogue, the editor's page) into a C++
# source with their bytes, each followed by a NUL.
# Inputs: OUT (generated file), FILES (list of text files, ';'-separated), NAMES (symbol
# names), NAMESPACE (of the symbols; default orl::catalogue_data).
if(NOT NAMESPACE)
  set(NAMESPACE orl::catalogue_data)
endif()
list(LENGTH FILES n)
set(body "// Generated at build time from text files of the source tree; do not edit.\n#include <cstddef>\nnamespace ${NAMESPACE} {\n")
math(EXPR last "${n} - 1")
foreach(i RANGE ${last})
  list(GET FILES ${i} f)
  list(GET NAMES ${i} name)
  file(READ "${f}" hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR bytes "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," arr "${hex}")
  string(APPEND body "extern const unsigned char ${name}[] = {${arr}0x00};\nextern const std::size_t ${name}_size = ${bytes};\n")
endforeach()
string(APPEND body "}\n")
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
