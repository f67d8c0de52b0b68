// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form_metrics.h"

#include "ui/installed_font.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

namespace stepatt {

namespace {

constexpr int kDesignedFontPixels = 11; // 8 points at 96 dots per inch

QFont fontOf(const QStringList& families, QFont::StyleHint hint, int pixels) {
    QFont font = installedFont(families, hint);
    font.setPixelSize(pixels);
    return font;
}

} // namespace

FormMetrics::FormMetrics(const QScreen* screen) {
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // DejaVu Sans Condensed comes closest to the widths of MS Sans Serif.
    m_formFont = fontOf({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                         QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")},
                        QFont::SansSerif, qRound(kDesignedFontPixels * dpi / 96.0));

    const int textHeight = QFontMetrics(m_formFont).height();
    if (textHeight > 0 && textHeight != kDesignedTextHeight) {
        m_scale = qreal(textHeight) / kDesignedTextHeight;
    }

    // The report's columns need a monospaced font.
    m_memoFont = fontOf({QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono")},
                        QFont::Monospace, px(kDesignedFontPixels));
    m_memoFont.setFixedPitch(true);
}

QRect FormMetrics::px(const QRect& designed) const {
    return {px(designed.x()), px(designed.y()), px(designed.width()), px(designed.height())};
}

} // namespace stepatt
