// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/print/report_heading.h"

namespace stepatt {

// Builds the heading, with "step" for exactly 1. The three texts go in through one arg call, so a
// "%1" inside one of them stays as it is.
QString reportHeading(int totalKohm, int steps, const QString& dbPerStepText,
                      const SeriesTable& series) {
    const QString stepsWord = steps == 1 ? QStringLiteral("step") : QStringLiteral("steps");
    return QStringLiteral("Total %1 kOhm, %2 %3, %4 dB per step, %5")
        .arg(totalKohm)
        .arg(steps)
        .arg(stepsWord, dbPerStepText, QString::fromUtf8(series.name));
}

} // namespace stepatt
