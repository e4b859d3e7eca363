# What `cmake --install` puts where, and the Debian package CPack builds of it
# (scripts/package).
include(GNUInstallDirs)

set(ZEP3_REPORTS_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/zep3/reports)
# The programs find the installed templates relative to their own folder, so
# the tree works under any prefix.
file(RELATIVE_PATH zep3_reports_from_bin "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}"
     "${CMAKE_INSTALL_PREFIX}/${ZEP3_REPORTS_INSTALL_DIR}")
target_compile_definitions(reports PRIVATE ZEP3_INSTALLED_REPORTS="${zep3_reports_from_bin}")

install(TARGETS zep3 zep3-report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

file(GLOB zep3_templates CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/reports/*.zrt)
install(FILES ${zep3_templates} DESTINATION ${ZEP3_REPORTS_INSTALL_DIR})

# The schema and the demonstration data, for whoever sets up the database.
install(FILES db/schema.sql db/demo.sql DESTINATION ${CMAKE_INSTALL_DATADIR}/zep3)

install(FILES packaging/zep3.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/zep3.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES packaging/zep3-48.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME zep3.png)
install(FILES packaging/zep3-256.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME zep3.png)

# Manual pages are installed compressed, as Debian's policy asks.
find_program(GZIP gzip REQUIRED)
set(zep3_manpages)
foreach(page zep3 zep3-report)
  set(gz ${CMAKE_BINARY_DIR}/${page}.1.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/${page}.1 > ${gz}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${page}.1 VERBATIM)
  list(APPEND zep3_manpages ${gz})
endforeach()
add_custom_target(zep3_manpages ALL DEPENDS ${zep3_manpages})
install(FILES ${zep3_manpages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES docs/install.md README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zep3)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ZEP3")
set(CPACK_PACKAGE_CONTACT "ZEP3 <zep3@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teaching-load planning of a university faculty")
set(CPACK_PACKAGE_DESCRIPTION
    "ZEP3 plans and accounts the teaching load of a faculty's staff against a shared\nMariaDB/MySQL database and prints the faculty's statements to PDF and XLSX.\nzep3-report runs the same reports without windows.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Qt's MySQL driver and its Polish texts are plugins and data files that no
# library check would find, so the list is written out.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6sql6 (>= 6.4), libqt6printsupport6 (>= 6.4), libqt6sql6-mysql (>= 6.4), qt6-translations-l10n, libxlsxwriter4, libdeflate0, libmariadb3, libcrypt1, fonts-liberation2, libc6, libstdc++6")
include(CPack)
