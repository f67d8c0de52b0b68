// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/installed_font.h"

#include <QFontDatabase>

namespace stepatt {

namespace {

// The families the font database lists, some of them with their foundry: "Family [Foundry]".
bool isInstalled(const QString& family, const QStringList& installed) {
    for (const QString& listed : installed) {
        // The foundry is cut off before comparing, so "Courier [Foundry]" matches "courier". An
        // entry without one is compared whole.
        const qsizetype foundry = listed.indexOf(QLatin1String(" ["));
        const QStringView name =
            foundry < 0 ? QStringView(listed) : QStringView(listed).left(foundry);
        if (name.compare(family, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

QFont installedFont(const QStringList& families, QFont::StyleHint hint) {
    QFont font;
    // Set before the search, so the font carries the hint on both ways out.
    font.setStyleHint(hint);
    const QStringList installed = QFontDatabase::families();
    // The caller's order is the order of preference: the first installed family wins, wherever the
    // database lists it.
    for (const QString& family : families) {
        if (isInstalled(family, installed)) {
            font.setFamily(family);
            return font;
        }
    }
    font.setFamilies(families);
    return font;
}

} // namespace stepatt
