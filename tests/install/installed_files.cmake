# SPDX-License-Identifier: GPL-3.0-or-later
# The files an install of stepatt must hold, relative to the prefix, for the id APP_ID.
set(STEPATT_INSTALLED_FILES
    bin/stepatt
    bin/stepatt-report
    share/applications/${APP_ID}.desktop
    share/metainfo/${APP_ID}.metainfo.xml
    share/icons/hicolor/32x32/apps/${APP_ID}.png
    share/icons/hicolor/scalable/apps/${APP_ID}.svg
)
