# Installation and the Debian package.
#
# The programs go to bin/ and what they read to share/verolith/. An installed program
# recognises itself by that folder beside its bin/ and then keeps its catalogue in the
# user's data folder (src/platform/program_layout.h), so both names are fixed here
# rather than taken from GNUInstallDirs.

set(VEROLITH_SHARE_DIR share/verolith)
set(VEROLITH_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/desktop)

install(TARGETS verolith-cli verolith-cli-scan RUNTIME DESTINATION bin)
if(TARGET verolith)
  install(TARGETS verolith RUNTIME DESTINATION bin)
endif()

# share/verolith marks the installed layout, so it is made even while nothing else
# goes into it.
install(DIRECTORY DESTINATION ${VEROLITH_SHARE_DIR})
# The help pages as the build copies them beside the programs, when there are any.
install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/help/ DESTINATION ${VEROLITH_SHARE_DIR}/help OPTIONAL)

install(FILES ${VEROLITH_DESKTOP_DIR}/verolith.desktop DESTINATION share/applications)
install(FILES ${VEROLITH_DESKTOP_DIR}/icons/verolith.svg DESTINATION share/icons/hicolor/scalable/apps)
file(GLOB verolith_png_icons ${VEROLITH_DESKTOP_DIR}/icons/png/verolith-*.png)
foreach(icon ${verolith_png_icons})
  string(REGEX REPLACE ".*verolith-([0-9]+)\\.png$" "\\1" size ${icon})
  install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME verolith.png)
endforeach()

# The man page is written from the program's own help at install time, so that an
# ordinary (or sanitized) build never runs the program.
set(VEROLITH_MAN_PAGE ${CMAKE_BINARY_DIR}/man/verolith-cli.1)
install(CODE "
  execute_process(COMMAND \${CMAKE_COMMAND}
      -DCLI=$<TARGET_FILE:verolith-cli> -DOUT=${VEROLITH_MAN_PAGE} -DVERSION=${PROJECT_VERSION}
      -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR \"The man page of verolith-cli could not be written\")
  endif()
")
install(FILES ${VEROLITH_MAN_PAGE}.gz DESTINATION share/man/man1)

# The Debian package (scripts/package.sh): dependencies from the linked shared
# libraries; the Qt translations and the fallback icon theme are recommended.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME verolith)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tarnwell Software")
set(CPACK_PACKAGE_CONTACT "Verolith developers <verolith@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "disk cataloguer with a Russian interface")
# CPack puts the summary first and indents the lines below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Verolith scans discs and folders into a catalogue on the local disk: the folder
tree with sizes and dates, volume labels and serial numbers, text descriptions,
MP3 tags, picture, video and camera data, version data of Windows programs,
thumbnails, icons and the members of ZIP, RAR, ARJ and CAB archives. The
catalogued disks can then be browsed and searched without the media, and
reported on in HTML or text.

The package holds the desktop program verolith and the command-line tool
verolith-cli.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, adwaita-icon-theme")
set(CPACK_STRIP_FILES ON)
include(CPack)
