// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/chart/chart_look.h"

#include "ui/installed_font.h"

#include <QLinearGradient>

namespace stepatt {

namespace {

const QColor kTickGrey(128, 128, 128);
const QColor kGradientBottom(0, 128, 255);
constexpr int kTickLength = 4;
constexpr int kMinorTickLength = 2;

} // namespace

QFont chartFont() {
    // Arial, else the face the toolkit falls back to for it; looked up once.
    static const QStringList kFamily =
        installedFont({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                       QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")},
                      QFont::SansSerif)
            .families();
    // Only the family list is kept between calls; each caller gets a font of its own.
    QFont font;
    font.setFamilies(kFamily);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

QBrush chartBackground(int height) {
    // The gradient is in pixels, not relative to the painted area, so a chart of another height
    // needs a new brush. At least one pixel keeps the two end points apart when the height is 0.
    QLinearGradient gradient(0, 0, 0, std::max(height, 1));
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, kGradientBottom);
    return QBrush(gradient);
}

void styleAxis(QCPAxis* axis, const QString& title, const StepTicker::Settings& ticks) {
    const QFont font = chartFont();
    axis->setVisible(true);
    axis->setLabel(title);
    axis->setLabelFont(font);
    axis->setLabelColor(Qt::black);
    axis->setTickLabels(true);
    axis->setTickLabelFont(font);
    axis->setTickLabelColor(Qt::black);
    axis->setBasePen(QPen(Qt::black, 1));
    axis->setTickPen(QPen(kTickGrey, 1));
    axis->setSubTickPen(QPen(kTickGrey, 1));
    // The first argument is the length inside the axis rectangle, the second the length outside
    // it.
    axis->setTickLength(0, kTickLength);
    axis->setSubTickLength(0, kMinorTickLength);
    // Each call gives the axis a ticker of its own, since the ticker is built for that very axis.
    axis->setTicker(QSharedPointer<StepTicker>::create(axis, ticks));

    QCPGrid* grid = axis->grid();
    grid->setVisible(true);
    grid->setPen(QPen(kTickGrey, 1, Qt::DotLine));
    // Without a pen of its own, the line at 0 is drawn like the other grid lines.
    grid->setZeroLinePen(Qt::NoPen);
    grid->setSubGridVisible(false);
}

} // namespace stepatt
