# Installation and packages. Two layouts from the same build:
#  - "system" (cpack -G DEB): the program and its sound module in libexec/orvalen/, which the
#    program loads the module from, orvalen-dados beside them, links in bin/, the samples in
#    share/orvalen/amostras/ for the study folder each user gets, a menu entry, an icon and the
#    manual pages;
#  - "portable" (cpack -G TGZ): one folder with the programs, the module, the samples and an empty
#    registro/, used as it is wherever it is copied.
set(ORVALEN_PROGRAMS orvalen orvalen-dados)

# The system layout's folders are the GNU ones (bin, libexec, share ... under the prefix). The
# program looks for the samples two folders above its own (platform/core/StudyFolderRule.cpp), so a
# layout that moves them elsewhere is refused here rather than installed without samples.
include(GNUInstallDirs)
set(ORVALEN_LIBEXEC_DIR ${CMAKE_INSTALL_LIBEXECDIR}/orvalen)
set(ORVALEN_SAMPLES_DIR ${CMAKE_INSTALL_DATADIR}/orvalen/amostras)
file(RELATIVE_PATH samples_from_program /${ORVALEN_LIBEXEC_DIR} /${ORVALEN_SAMPLES_DIR})
if(NOT samples_from_program STREQUAL "../../share/orvalen/amostras")
    message(FATAL_ERROR "The program finds its samples at ../../share/orvalen/amostras from "
        "its own folder, not at ${samples_from_program}: keep CMAKE_INSTALL_LIBEXECDIR one "
        "folder deep and CMAKE_INSTALL_DATADIR at share")
endif()

find_program(GZIP_PROGRAM gzip REQUIRED)
set(PKG_DIR ${CMAKE_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${PKG_DIR})

configure_file(${CMAKE_SOURCE_DIR}/package/changelog.in ${PKG_DIR}/changelog @ONLY)
set(PKG_COMPRESSED ${PKG_DIR}/changelog.gz)
add_custom_command(OUTPUT ${PKG_DIR}/changelog.gz
    COMMAND ${GZIP_PROGRAM} -9nf -k ${PKG_DIR}/changelog
    DEPENDS ${PKG_DIR}/changelog)

foreach(program ${ORVALEN_PROGRAMS})
    file(RELATIVE_PATH program_from_bin /${CMAKE_INSTALL_BINDIR} /${ORVALEN_LIBEXEC_DIR}/${program})
    file(CREATE_LINK ${program_from_bin} ${PKG_DIR}/${program} SYMBOLIC)
    configure_file(${CMAKE_SOURCE_DIR}/package/${program}.1.in ${PKG_DIR}/${program}.1 @ONLY)
    add_custom_command(OUTPUT ${PKG_DIR}/${program}.1.gz
        COMMAND ${GZIP_PROGRAM} -9nf -k ${PKG_DIR}/${program}.1
        DEPENDS ${PKG_DIR}/${program}.1)
    list(APPEND PKG_COMPRESSED ${PKG_DIR}/${program}.1.gz)

    install(TARGETS ${program} RUNTIME DESTINATION ${ORVALEN_LIBEXEC_DIR} COMPONENT system)
    install(FILES ${PKG_DIR}/${program} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT system)
    install(FILES ${PKG_DIR}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT system)
    install(TARGETS ${program} RUNTIME DESTINATION . COMPONENT portable)
endforeach()
add_custom_target(orvalen_package_files ALL DEPENDS ${PKG_COMPRESSED})

install(TARGETS orvalen_wavplayback LIBRARY DESTINATION ${ORVALEN_LIBEXEC_DIR} COMPONENT system)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/samples/ DESTINATION ${ORVALEN_SAMPLES_DIR}
    COMPONENT system)
install(FILES ${CMAKE_SOURCE_DIR}/package/orvalen.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT system)
install(FILES ${CMAKE_SOURCE_DIR}/package/orvalen.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT system)
# Debian's folder is named after the package, not the project (CMAKE_INSTALL_DOCDIR would give
# share/doc/Orvalen).
install(FILES ${CMAKE_SOURCE_DIR}/package/copyright ${PKG_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/orvalen COMPONENT system)

install(TARGETS orvalen_wavplayback LIBRARY DESTINATION . COMPONENT portable)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/samples/ DESTINATION . COMPONENT portable)
install(DIRECTORY DESTINATION registro COMPONENT portable)

set(CPACK_PACKAGE_NAME orvalen)
set(CPACK_PACKAGE_VENDOR "Orvalen")
set(CPACK_PACKAGE_CONTACT "Equipe Orvalen <orvalen@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rating-and-feedback experiment for psychology sessions")
set(CPACK_PACKAGE_DESCRIPTION
    "Orvalen runs one participant through one session of a rating-and-feedback\n"
    "experiment, full screen, and writes a session record for analysis. An\n"
    "installed program keeps each user's materials and records in a study folder,\n"
    "~/Orvalen/ unless another is chosen. orvalen-dados merges a study's records\n"
    "into tables for Excel, R and Python, a workbook, a codebook and a report.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Loaded by Qt at run time, so no library dependency names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-dejavu-core")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/PackageLayout.cmake)
set(CPACK_GENERATOR DEB TGZ)
include(CPack)
