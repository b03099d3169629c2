# The fake GPU vendor libraries of the Windows build: nvapi64.dll and atiadlxx.dll,
# written beside the test programs so that LoadLibraryW finds them there first. The
# display tests then run the full-EDID path end to end under Wine.
if(WIN32)
  foreach(lib nvapi64 atiadlxx)
    add_library(fake_${lib} SHARED ${CMAKE_CURRENT_LIST_DIR}/${lib}.cpp)
    target_include_directories(fake_${lib} PRIVATE ${CMAKE_SOURCE_DIR})
    set_target_properties(fake_${lib} PROPERTIES PREFIX "" OUTPUT_NAME ${lib}
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
    target_link_options(fake_${lib} PRIVATE -static -static-libgcc -static-libstdc++)
    if(TARGET orl_displays_tests)
      add_dependencies(orl_displays_tests fake_${lib})
    endif()
  endforeach()
  if(TARGET orl_displays_tests)
    target_compile_definitions(orl_displays_tests PRIVATE ORL_FAKE_VENDOR_DLLS)
  endif()
endif()
