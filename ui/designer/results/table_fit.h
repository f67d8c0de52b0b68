// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QTableView;

namespace stepatt {

// Sizes the view's columns to their contents, then takes what they need beyond the view's
// width from `squeezed` (a column of free text, such as the labels, whose cells are then cut
// short), so that every column stays in view; never narrower than its header.
void fitColumnsWithin(QTableView& view, int squeezed);

// Whether the cells of `column` are cut short: it is narrower than what it holds in view.
bool isCutShort(const QTableView& view, int column);

} // namespace stepatt
