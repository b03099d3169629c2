# The layer check: every layer linked by itself as a shared object against only the
# layers it may use (ORL_USES_<layer>, CMakeLists.txt), so that a call into a higher
# layer, or across to a subsystem it may not use, leaves a symbol undefined and fails
# the link with that symbol and the object that needs it. The links reuse the layers'
# object files; the test layer_links builds them.
set(ORL_LAYER_CHECKS)
foreach(layer platform ${ORL_LAYERS})
  set(_t orl_layer_check_${layer})
  add_library(${_t} SHARED EXCLUDE_FROM_ALL $<TARGET_OBJECTS:orl_obj_${layer}>)
  list(TRANSFORM ORL_USES_${layer} PREPEND orl_ OUTPUT_VARIABLE _uses)
  target_link_libraries(${_t} PRIVATE ${_uses} ${ORL_SYSTEM_LIBS})
  set_target_properties(${_t} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer-check
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer-check ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer-check)
  if(WIN32)
    # A DLL never links with an undefined symbol.
    target_link_options(${_t} PRIVATE -static-libgcc -static-libstdc++)
  else()
    target_link_options(${_t} PRIVATE -Wl,--no-undefined)
  endif()
  list(APPEND ORL_LAYER_CHECKS ${_t})
endforeach()
add_custom_target(orl_layer_checks DEPENDS ${ORL_LAYER_CHECKS})
# Each link in turn, lowest layer first, so that the first failure is the lowest fault.
add_test(NAME layer_links
  COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} -j 1 --target ${ORL_LAYER_CHECKS})
