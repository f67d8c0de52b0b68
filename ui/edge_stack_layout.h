// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLayout>
#include <QList>

namespace stepatt {

// The main window's layout: controls at the top stack downwards at their own heights, controls
// at the bottom stack upwards from the bottom edge, and one control fills what is left between
// them; all span the full width. The heights stay whatever the window's height, so a window
// shorter than its stacked controls cuts the top ones off where the bottom ones begin (these
// stay at the bottom edge, in front) and leaves the filling control no height at all. It asks
// nothing of the window's height: the window can be made as short as the system allows.
class EdgeStackLayout : public QLayout {
    Q_OBJECT
public:
    enum class Edge { Top, Bottom, Fill };

    explicit EdgeStackLayout(QWidget* parent = nullptr);
    ~EdgeStackLayout() override;

    // Top controls in the order added from the top, bottom ones in the order added from the
    // bottom edge upwards (and raised in front of their siblings); one filling control.
    void addWidget(QWidget* widget, Edge edge);

    void addItem(QLayoutItem* item) override; // at the top
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        Edge edge;
    };

    QList<Entry> m_entries;
};

} // namespace stepatt
