# SPDX-License-Identifier: GPL-3.0-or-later
# Installing stepatt as a desktop application, and its Debian package.
#
#   cmake --install build --prefix ~/.local     # or /usr/local, as root
#   cd build && cpack -G DEB                    # stepatt_<version>-1_<arch>.deb
#
# One reverse-DNS id names the desktop entry, the icons and the AppStream metainfo, so that
# menus, software centres and window managers find them by the same name.
set(STEPATT_APP_ID io.github.stepatt.Stepatt)
set(STEPATT_DATA_DIR ${PROJECT_SOURCE_DIR}/data)

if(TARGET stepatt)
    install(TARGETS stepatt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${STEPATT_DATA_DIR}/${STEPATT_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${STEPATT_DATA_DIR}/${STEPATT_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${STEPATT_DATA_DIR}/icons/${STEPATT_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
    install(FILES ${STEPATT_DATA_DIR}/icons/${STEPATT_APP_ID}.svg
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

include(CPack)
