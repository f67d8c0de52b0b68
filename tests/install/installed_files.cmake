# SPDX-License-Identifier: GPL-3.0-or-later
# The files an install of stepatt must hold, relative to the prefix, for the id APP_ID.
set(STEPATT_ICON_SIZES 16 22 24 32 48 64 128 256)
set(STEPATT_INSTALLED_FILES
    bin/stepatt
    bin/stepatt-report
    share/applications/${APP_ID}.desktop
    share/metainfo/${APP_ID}.metainfo.xml
    share/mime/packages/${APP_ID}.xml
    share/icons/hicolor/scalable/apps/${APP_ID}.svg
    share/man/man1/stepatt.1.gz
    share/man/man1/stepatt-report.1.gz
    share/doc/stepatt/copyright
    share/doc/stepatt/changelog.Debian.gz
    share/lintian/overrides/stepatt
)
foreach(size IN LISTS STEPATT_ICON_SIZES)
    list(APPEND STEPATT_INSTALLED_FILES share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
