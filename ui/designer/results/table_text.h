// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QAbstractItemModel;

namespace stepatt {

// A table model's headers and cells as they show, one line a row, the cells separated by tabs,
// for pasting into a spreadsheet.
QString tableText(const QAbstractItemModel& model);

} // namespace stepatt
