# The fake GPU vendor libraries of the Windows build: nvapi64.dll and atiadlxx.dll in
# "fake-vendor-dlls" of the build folder. The engine loads vendor libraries from the
# system folder only, so the display tests copy them into the Wine prefix's system
# folder and then run the full-EDID path end to end.
#
# The planted libraries: the three vendor names again in "planted-dlls", each a
# library whose DllMain leaves a trace file. A test of its own process puts them in
# the current folder and shows that none of them is loaded.
if(WIN32)
  foreach(lib nvapi64 atiadlxx)
    add_library(fake_${lib} SHARED ${CMAKE_CURRENT_LIST_DIR}/${lib}.cpp)
    target_include_directories(fake_${lib} PRIVATE ${CMAKE_SOURCE_DIR})
    set_target_properties(fake_${lib} PROPERTIES PREFIX "" OUTPUT_NAME ${lib}
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fake-vendor-dlls ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fake-vendor-dlls)
    target_link_options(fake_${lib} PRIVATE -static -static-libgcc -static-libstdc++)
    if(TARGET orl_displays_tests)
      add_dependencies(orl_displays_tests fake_${lib})
    endif()
  endforeach()
  foreach(lib nvapi64 atiadlxx atiadlxy)
    add_library(planted_${lib} SHARED ${CMAKE_CURRENT_LIST_DIR}/planted_library.cpp)
    set_target_properties(planted_${lib} PROPERTIES PREFIX "" OUTPUT_NAME ${lib}
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/planted-dlls ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/planted-dlls)
    target_link_options(planted_${lib} PRIVATE -static -static-libgcc -static-libstdc++)
    if(TARGET orl_displays_tests)
      add_dependencies(orl_displays_tests planted_${lib})
    endif()
  endforeach()
  if(TARGET orl_displays_tests)
    target_compile_definitions(orl_displays_tests PRIVATE ORL_FAKE_VENDOR_DLLS)
    add_test(NAME displays_planted_dlls COMMAND orl_displays_tests --gtest_filter=PlantedVendorDlls.*)
    set_tests_properties(displays_planted_dlls PROPERTIES ENVIRONMENT ORL_PLANTED_DLLS_RUN=1)
  endif()
endif()
