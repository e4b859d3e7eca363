# What `cmake --install` puts where, and the Debian package CPack builds of it
# (scripts/package).
include(GNUInstallDirs)

set(ZEP3_REPORTS_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/zep3/reports)
# The programs find the installed templates relative to their own folder, so
# the tree works under any prefix.
file(RELATIVE_PATH zep3_reports_from_bin "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}"
     "${CMAKE_INSTALL_PREFIX}/${ZEP3_REPORTS_INSTALL_DIR}")
target_compile_definitions(reportrun PRIVATE ZEP3_INSTALLED_REPORTS="${zep3_reports_from_bin}")

install(TARGETS zep3 zep3-report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

file(GLOB zep3_templates CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/reports/*.zrt)
install(FILES ${zep3_templates} DESTINATION ${ZEP3_REPORTS_INSTALL_DIR})

# The schema, the dictionaries a new database starts from, the demonstration
# data built on them and the optional change history, for whoever sets up
# the database.
install(FILES db/schema.sql db/dictionaries.sql db/demo.sql db/history.sql DESTINATION ${CMAKE_INSTALL_DATADIR}/zep3)

install(FILES packaging/zep3.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/zep3.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES packaging/zep3-48.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME zep3.png)
install(FILES packaging/zep3-256.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME zep3.png)

# Manual pages are installed compressed, as Debian's policy asks, with the
# project's version in their footer.
find_program(GZIP gzip REQUIRED)
set(zep3_manpages)
foreach(page zep3 zep3-report)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${page}.1)
  file(READ ${CMAKE_SOURCE_DIR}/packaging/${page}.1 text)
  string(REPLACE "\"ZEP3\" \"Polecenia" "\"ZEP3 ${PROJECT_VERSION}\" \"Polecenia" text "${text}")
  file(WRITE ${CMAKE_BINARY_DIR}/man/${page}.1 "${text}")
  set(gz ${CMAKE_BINARY_DIR}/${page}.1.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/man/${page}.1 > ${gz}
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}.1 VERBATIM)
  list(APPEND zep3_manpages ${gz})
endforeach()
add_custom_target(zep3_manpages ALL DEPENDS ${zep3_manpages})
install(FILES ${zep3_manpages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES docs/install.md README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Debian's copyright file and the changelog, whose newest entry must be the
# project's version (a new version starts with a new entry).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog zep3_changelog_head LIMIT_COUNT 1)
if(NOT zep3_changelog_head MATCHES "^zep3 \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with \"${zep3_changelog_head}\": its newest entry must be "
                      "version ${PROJECT_VERSION}, the project's version")
endif()
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/changelog @ONLY)
set(zep3_changelog_gz ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${zep3_changelog_gz}
  COMMAND ${GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/changelog > ${zep3_changelog_gz}
  DEPENDS ${CMAKE_BINARY_DIR}/changelog VERBATIM)
add_custom_target(zep3_changelog ALL DEPENDS ${zep3_changelog_gz})
install(FILES ${zep3_changelog_gz} packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zep3)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ZEP3")
set(CPACK_PACKAGE_CONTACT "${ZEP3_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teaching-load planning of a university faculty")
set(CPACK_PACKAGE_DESCRIPTION
    "ZEP3 plans and accounts the teaching load of a faculty's staff against a shared\nMariaDB/MySQL database and prints the faculty's statements to PDF and XLSX.\nzep3-report runs the same reports without windows.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# The libraries the programs link come from dpkg-shlibdeps, with versions.
# Qt's MySQL driver and its Polish texts are a plugin and data files, and the
# report fonts are looked up by name: no library check finds them, so they
# are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-mysql (>= 6.4), qt6-translations-l10n (>= 6.4), fonts-liberation2")
include(CPack)
