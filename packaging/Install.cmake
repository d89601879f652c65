# Installing the desktop game like any other: `cmake --install` lays it out with GNUInstallDirs,
# and `make package` (CPack) turns the same layout into a Debian package. The program finds its
# data and fonts relative to its own folder, so the tree works wherever it is unpacked.
include(GNUInstallDirs)

set(LUMORA_APP_ID "com.example.lumora" CACHE STRING "The game's desktop and AppStream id (reverse domain name)")
set(LUMORA_HOMEPAGE "https://example.com/lumora" CACHE STRING "The game's web page; its screenshots lie under it")
set(LUMORA_PACKAGE_MAINTAINER "Lumora developers <developers@example.com>" CACHE STRING "The package's maintainer")
set(LUMORA_FONT_SOURCE_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Where DejaVu Sans is installed")

set(LUMORA_SHARE_DESTINATION ${CMAKE_INSTALL_DATADIR}/lumora)
file(RELATIVE_PATH LUMORA_SHARE_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/lumora)
target_compile_definitions(lumora_app PRIVATE LUMORA_DATA_BESIDE_PROGRAM="${LUMORA_SHARE_FROM_PROGRAM}/data"
                           LUMORA_INSTALLED_DATA="${CMAKE_INSTALL_FULL_DATADIR}/lumora/data"
                           LUMORA_BUILD_FOLDER="$<TARGET_FILE_DIR:lumora>")
if(TARGET lumora_interface)
  target_compile_definitions(lumora_interface PRIVATE LUMORA_FONTS_BESIDE_PROGRAM="${LUMORA_SHARE_FROM_PROGRAM}/fonts")
endif()

install(TARGETS lumora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window module, private to the game: where Debian keeps a game's own machine code, not on
# the system's library path (so no ldconfig run when the package is installed).
set(LUMORA_MODULE_DESTINATION ${CMAKE_INSTALL_LIBDIR}/games/lumora)
file(RELATIVE_PATH LUMORA_MODULES_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBDIR}/games/lumora)
target_compile_definitions(lumora_app PRIVATE LUMORA_MODULES_BESIDE_PROGRAM="${LUMORA_MODULES_FROM_PROGRAM}"
                           LUMORA_INSTALLED_MODULES="${CMAKE_INSTALL_FULL_LIBDIR}/games/lumora")
install(TARGETS lumora_window LIBRARY DESTINATION ${LUMORA_MODULE_DESTINATION})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${LUMORA_SHARE_DESTINATION}/data FILES_MATCHING PATTERN "*.json")
# The balance report's charting library, with its licence, when tools/install-lab-deps.sh has
# fetched it: `lumora --balance` says how to get it when it is missing.
set(LUMORA_CHART_PACKAGE ${CMAKE_SOURCE_DIR}/lab/report/node_modules/chart.js)
install(FILES ${LUMORA_CHART_PACKAGE}/dist/chart.umd.js DESTINATION ${LUMORA_SHARE_DESTINATION}/lab OPTIONAL)
install(FILES ${LUMORA_CHART_PACKAGE}/LICENSE.md DESTINATION ${LUMORA_SHARE_DESTINATION}/lab RENAME chart.js-LICENSE.md
        OPTIONAL)

# The fonts: an archive carries copies, with their licence. The Debian package links to the
# system's files instead and depends on their package, as the distribution wants one copy of a font:
# CPack turns the staged copies into links (packaging/StageDebianPackage.cmake).
install(FILES ${LUMORA_FONT_SOURCE_DIR}/DejaVuSans.ttf ${LUMORA_FONT_SOURCE_DIR}/DejaVuSans-Bold.ttf
        DESTINATION ${LUMORA_SHARE_DESTINATION}/fonts)
set(LUMORA_FONT_LICENSE /usr/share/doc/fonts-dejavu-core/copyright)
if(EXISTS ${LUMORA_FONT_LICENSE})
  install(FILES ${LUMORA_FONT_LICENSE} DESTINATION ${LUMORA_SHARE_DESTINATION}/fonts RENAME DejaVu-LICENSE)
endif()
set(CPACK_LUMORA_FONTS_DESTINATION ${LUMORA_SHARE_DESTINATION}/fonts)
file(RELATIVE_PATH CPACK_LUMORA_FONT_LINK_BASE /usr/${LUMORA_SHARE_DESTINATION}/fonts ${LUMORA_FONT_SOURCE_DIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StageDebianPackage.cmake)

# The menu entry and the software centres' description, whose release date is the changelog's.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog LUMORA_RELEASE_LINE REGEX "^ -- " LIMIT_COUNT 1)
if(NOT LUMORA_RELEASE_LINE MATCHES ", ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/changelog: the latest entry has no date of the form \"Sun, 03 Jan 2027\"")
endif()
set(LUMORA_MONTHS Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND LUMORA_MONTHS ${CMAKE_MATCH_2} LUMORA_MONTH)
if(LUMORA_MONTH EQUAL -1)
  message(FATAL_ERROR "packaging/changelog: \"${CMAKE_MATCH_2}\" is not a month")
endif()
math(EXPR LUMORA_MONTH "${LUMORA_MONTH} + 1" OUTPUT_FORMAT DECIMAL)
if(LUMORA_MONTH LESS 10)
  set(LUMORA_MONTH 0${LUMORA_MONTH})
endif()
set(LUMORA_RELEASE_DATE ${CMAKE_MATCH_3}-${LUMORA_MONTH}-${CMAKE_MATCH_1})
configure_file(${CMAKE_CURRENT_LIST_DIR}/lumora.desktop.in ${CMAKE_BINARY_DIR}/packaging/${LUMORA_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/lumora.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${LUMORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${LUMORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${LUMORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon at the hicolor theme's usual sizes, each drawn at its own size.
add_executable(lumora_make_icon ${CMAKE_CURRENT_LIST_DIR}/make_icon.cpp)
target_include_directories(lumora_make_icon SYSTEM PRIVATE ${LUMORA_STB_INCLUDE})
target_compile_options(lumora_make_icon PRIVATE ${LUMORA_CONVERSION_WARNINGS})
set(LUMORA_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(LUMORA_ICONS)
foreach(size ${LUMORA_ICON_SIZES})
  set(icon ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}/lumora.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}
    COMMAND lumora_make_icon ${size} ${icon}
    DEPENDS lumora_make_icon
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM)
  list(APPEND LUMORA_ICONS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The manual page, from the program's own --help, compressed as the man readers expect.
find_program(HELP2MAN help2man)
find_program(GZIP gzip REQUIRED)
set(LUMORA_MANPAGE ${CMAKE_BINARY_DIR}/packaging/lumora.6.gz)
if(HELP2MAN)
  add_custom_command(
    OUTPUT ${LUMORA_MANPAGE}
    COMMAND ${HELP2MAN} --no-info --section 6 --name "steer a bouncing ball up a column of floating platforms"
            --include ${CMAKE_CURRENT_LIST_DIR}/lumora.h2m --output ${CMAKE_BINARY_DIR}/packaging/lumora.6
            $<TARGET_FILE:lumora>
    COMMAND ${GZIP} -9nf ${CMAKE_BINARY_DIR}/packaging/lumora.6
    DEPENDS lumora ${CMAKE_CURRENT_LIST_DIR}/lumora.h2m
    COMMENT "Writing the manual page from lumora --help"
    VERBATIM)
  install(FILES ${LUMORA_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(WARNING "help2man was not found: the manual page is not built (tools/install-deps.sh installs it)")
  set(LUMORA_MANPAGE)
endif()

# The package's own papers: who made it, under what terms, and what changed.
set(LUMORA_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${LUMORA_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/changelog ${CMAKE_BINARY_DIR}/packaging/changelog
  COMMAND ${GZIP} -9nf ${CMAKE_BINARY_DIR}/packaging/changelog
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
  VERBATIM)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${LUMORA_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/lumora)

add_custom_target(lumora_install_files ALL DEPENDS ${LUMORA_ICONS} ${LUMORA_MANPAGE} ${LUMORA_CHANGELOG})

# The Debian package, and an archive to unpack anywhere.
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME lumora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${LUMORA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual game: steer a bouncing ball up floating platforms")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_CURRENT_LIST_DIR}/description.txt)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_FILE_NAME lumora-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${LUMORA_HOMEPAGE})
# The libraries the program links (SDL2, GL, the C++ runtime), as dpkg-shlibdeps
# finds them: their runtime packages, never the -dev ones the build used.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)

# The package checked as a player's machine meets it (packaging/check-package.sh). The sanitizer
# builds leave it out: their programs are not what ships.
if(LUMORA_TESTS AND NOT LUMORA_SANITIZE AND NOT LUMORA_TSAN)
  add_test(NAME PackagesBuild COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(PackagesBuild PROPERTIES FIXTURES_SETUP lumora_package)
  foreach(mode deb-plays archive-plays validates)
    add_test(NAME Package_${mode}
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-package.sh ${mode} ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
    set_tests_properties(Package_${mode} PROPERTIES FIXTURES_REQUIRED lumora_package)
  endforeach()
endif()
