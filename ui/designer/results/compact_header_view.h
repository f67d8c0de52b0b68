// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHeaderView>

namespace stepatt {

// A horizontal header whose sections are as wide as their text and the sort arrow the style
// draws beside it (half the header's height), where the style's own size leaves a square as tall
// as the header: a header of two lines ("Target\ndB") would otherwise widen every column of a
// sortable table by its height. Never wider than the style's size.
class CompactHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit CompactHeaderView(QWidget* parent = nullptr);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
};

} // namespace stepatt
