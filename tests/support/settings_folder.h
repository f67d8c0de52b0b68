// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSettings>
#include <QString>

namespace stepatt::test {

// Keeps the program's user settings in `folder`, one of this test process's own: test programs
// that run at the same time (ctest -j, or two checkouts at once) would otherwise share one file.
inline void keepSettingsIn(const QString& folder) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

} // namespace stepatt::test
