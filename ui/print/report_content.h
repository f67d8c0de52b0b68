// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace stepatt {

// What a printout carries besides the chart: one heading line naming the inputs, and the
// report lines as the memo shows them, unwrapped.
struct ReportContent {
    QString heading;
    QStringList lines;
};

} // namespace stepatt
