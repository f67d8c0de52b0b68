# SPDX-License-Identifier: GPL-3.0-or-later
# Installing stepatt as a desktop application, and its Debian package.
#
#   cmake --install build --prefix ~/.local     # or /usr/local, as root
#   cd build && cpack -G DEB                    # stepatt_<version>-1_<arch>.deb
#
# One reverse-DNS id names the desktop entry, the icons and the AppStream metainfo, so that
# menus, software centres and window managers find them by the same name.
set(STEPATT_APP_ID io.github.stepatt.stepatt)
set(STEPATT_DATA_DIR ${PROJECT_SOURCE_DIR}/data)
set(STEPATT_ICON_SIZES 16 22 24 32 48 64 128 256)

# Debian wants the manual pages and the changelog compressed at the highest level, and without
# the time stamp that gzip stores by default, so that a rebuild gives the same package.
find_program(STEPATT_GZIP gzip REQUIRED)
set(STEPATT_COMPRESSED_DIR ${PROJECT_BINARY_DIR}/compressed)

function(stepatt_compress source name)
    set(copy ${STEPATT_COMPRESSED_DIR}/${name})
    add_custom_command(OUTPUT ${copy}.gz
                       COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
                       COMMAND ${STEPATT_GZIP} -9 --no-name --force ${copy}
                       DEPENDS ${source}
                       COMMENT "Compressing ${name}")
    set_property(GLOBAL APPEND PROPERTY STEPATT_COMPRESSED_FILES ${copy}.gz)
endfunction()

stepatt_compress(${STEPATT_DATA_DIR}/debian/changelog changelog.Debian)
install(FILES ${STEPATT_DATA_DIR}/debian/copyright ${STEPATT_COMPRESSED_DIR}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# What lintian is told to accept in the package, each tag with its reason.
install(FILES ${STEPATT_DATA_DIR}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME stepatt)

foreach(program stepatt stepatt-report)
    if(TARGET ${program})
        stepatt_compress(${PROJECT_SOURCE_DIR}/man/${program}.1 ${program}.1)
        install(FILES ${STEPATT_COMPRESSED_DIR}/${program}.1.gz
                DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
endforeach()

get_property(compressed GLOBAL PROPERTY STEPATT_COMPRESSED_FILES)
add_custom_target(stepatt_compressed_docs ALL DEPENDS ${compressed})

if(TARGET stepatt)
    install(TARGETS stepatt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${STEPATT_DATA_DIR}/${STEPATT_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${STEPATT_DATA_DIR}/${STEPATT_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    # The design files' type, which the desktop entry opens; the package's trigger of
    # shared-mime-info, or update-mime-database after an install without a package, adds it to
    # the database.
    install(FILES ${STEPATT_DATA_DIR}/${STEPATT_APP_ID}.mime.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${STEPATT_APP_ID}.xml)
    foreach(size IN LISTS STEPATT_ICON_SIZES)
        install(FILES ${STEPATT_DATA_DIR}/icons/hicolor/${size}x${size}/apps/${STEPATT_APP_ID}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    install(FILES ${STEPATT_DATA_DIR}/icons/hicolor/scalable/apps/${STEPATT_APP_ID}.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

set(CPACK_PACKAGE_NAME stepatt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Wrapped as the long description of a Debian package wants it.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "A desktop calculator for the resistor chain of a stepped attenuator. From"
    "the total resistance, the number of steps, the attenuation per step and the"
    "E24 or E96 series it computes every resistor, rounded to the series with the"
    "rounding error carried into the next one, and shows the chain as a"
    "printable report and chart."
    "Also contains stepatt-report, which writes the same report on the command"
    "line.")
set(CPACK_PACKAGE_CONTACT "stepatt maintainers <maintainers@stepatt.invalid>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# The shared libraries' packages come from dpkg-shlibdeps (dpkg-dev); the fonts that the report
# is shown and printed in are no library, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# The designer reads measured parts from a multimeter through sigrok-cli, and works without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "sigrok-cli")

include(CPack)
