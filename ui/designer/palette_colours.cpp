// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/palette_colours.h"

#include <algorithm>
#include <cmath>

namespace stepatt {

namespace {

constexpr int kDarkLightness = 128;
constexpr double kFieldTint = 0.28;
// A size of 0 leaves the cell as it is; anything above it shows at least this much tint, so
// a small deviation is told from none.
constexpr double kLeastCellTint = 0.12;
constexpr double kMostCellTint = 0.85;
// WCAG's least contrast for body text.
constexpr double kReadableContrast = 4.5;

QColor mixed(const QColor& from, const QColor& to, double share) {
    const auto channel = [share](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * share));
    };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

// Relative luminance as WCAG defines it, for choosing a text colour with contrast.
double luminance(const QColor& colour) {
    const auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

bool isDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < kDarkLightness;
}

QColor problemTextColour(const QPalette& palette) {
    return isDarkPalette(palette) ? QColor(255, 138, 128) : QColor(179, 38, 30);
}

QColor problemFieldBase(const QPalette& palette) {
    const QColor tint = isDarkPalette(palette) ? QColor(200, 40, 40) : QColor(255, 90, 90);
    return mixed(palette.color(QPalette::Base), tint, kFieldTint);
}

CellColours sizeColours(double fraction, const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    if (!(fraction > 0)) {
        return {base, text};
    }
    const double share =
        kLeastCellTint + (kMostCellTint - kLeastCellTint) * std::min(1.0, fraction);
    // Amber through to red: warm on either palette, never the hue of a selection.
    const QColor warning = mixed(QColor(255, 193, 7), QColor(229, 57, 53), std::min(1.0, fraction));
    const QColor background = mixed(base, warning, share);
    if (contrast(text, background) >= kReadableContrast) {
        return {background, text};
    }
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    return {background, contrast(black, background) >= contrast(white, background) ? black : white};
}

} // namespace stepatt
