// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dark_palette.h"

#include <QColor>

namespace stepatt {

// Fills a QPalette role by role with dark greys, light text and a blue highlight. A colour set
// without a group goes to the active, inactive and disabled groups alike, so the overrides for
// disabled fields have to come last.
QPalette darkDesktopPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    dark.setColor(QPalette::Light, QColor(90, 90, 90));
    dark.setColor(QPalette::Midlight, QColor(70, 70, 70));
    dark.setColor(QPalette::Mid, QColor(40, 40, 40));
    dark.setColor(QPalette::Dark, QColor(25, 25, 25));
    dark.setColor(QPalette::Shadow, Qt::black);
    dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    // A disabled field reads dimmer than an enabled one, as in the desktop themes.
    const QColor disabled(127, 127, 127);
    // The calls above wrote the bright text into the Disabled group too; run before them, this
    // loop would be undone.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        dark.setColor(QPalette::Disabled, role, disabled);
    }
    // The hint drops from 150 to 100, which keeps it dimmer than disabled text at 127.
    dark.setColor(QPalette::Disabled, QPalette::PlaceholderText, QColor(100, 100, 100));
    return dark;
}

} // namespace stepatt
