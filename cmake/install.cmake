# What `cmake --install` puts where (the GNU install folders below the prefix), and the
# packages cpack makes of it: a .deb of the native build, a zip of the Windows build.
#
#   bin/        orlsettings (and orlSettings.dll on Windows)
#   lib/        liborlSettings.so.<version> and its links; on Windows the import library
#               liborlSettings.dll.a and orlSettings.def, the list of the DLL's exports
#   lib/pkgconfig/orlsettings.pc, lib/cmake/orlSettings/ (find_package(orlSettings CONFIG))
#   include/    orlSettings.h, orlSettingsVersion.h
#   share/doc/orlSettings/   README.md, CONFIGURATION.md, the API reference (html/)
#   share/man/man1/, share/bash-completion/completions/   the tool's man page and
#               completion, when the build makes them (ORL_CLI_MAN_PAGE,
#               ORL_CLI_BASH_COMPLETION: the files and the target that makes them)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ORL_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/orlSettings)
target_include_directories(orlSettings INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

install(TARGETS orlSettings EXPORT orlSettingsTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${CMAKE_SOURCE_DIR}/include/orlSettings.h ${ORL_PUBLIC_GEN}/orlSettingsVersion.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(WIN32)
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/orlSettings.def DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()

if(TARGET orlsettings)
  if(NOT WIN32)
    # The installed tool finds the library in the lib folder beside its own, wherever
    # the prefix is (a scratch prefix, an unpacked package).
    file(RELATIVE_PATH _bin_to_lib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
    set_target_properties(orlsettings PROPERTIES INSTALL_RPATH "$ORIGIN/${_bin_to_lib}")
  endif()
  install(TARGETS orlsettings RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(DEFINED ORL_CLI_MAN_PAGE)
  install(FILES ${ORL_CLI_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
if(DEFINED ORL_CLI_BASH_COMPLETION)
  install(FILES ${ORL_CLI_BASH_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME orlsettings)
endif()

# The CMake package: orlSettings::orlSettings, with a version file that accepts a
# request for the same major version at or below this one.
install(EXPORT orlSettingsTargets NAMESPACE orlSettings:: DESTINATION ${ORL_CMAKE_PACKAGE_DIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/orlSettingsConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/orlSettingsConfig.cmake INSTALL_DESTINATION ${ORL_CMAKE_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/orlSettingsConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/orlSettingsConfig.cmake
  ${CMAKE_BINARY_DIR}/package/orlSettingsConfigVersion.cmake DESTINATION ${ORL_CMAKE_PACKAGE_DIR})

# The pkg-config file finds the prefix from its own place, so an installed tree can move.
file(RELATIVE_PATH ORL_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" ORL_PC_TO_PREFIX "${ORL_PC_TO_PREFIX}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/orlsettings.pc.in ${CMAKE_BINARY_DIR}/package/orlsettings.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/orlsettings.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Documentation; on Windows the README stands at the top of the zip.
if(WIN32)
  install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION .)
else()
  install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/docs/CONFIGURATION.md DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)
if(TARGET orl_api_reference)
  install(DIRECTORY ${ORL_DOC_OUT}/html/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/html)
endif()

# ---------------------------------------------------------------------------
# cpack: in build/native a .deb, in build/windows a zip.
set(CPACK_PACKAGE_NAME orlsettings)
set(CPACK_PACKAGE_VENDOR "orlSettings developers")
set(CPACK_PACKAGE_CONTACT "orlSettings developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "The orlSettings library (liborlSettings), its C header, CMake and pkg-config files, and the orlsettings command-line tool that browses, reads, changes, exports and imports the settings.")
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
