// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QRadioButton>

namespace stepatt {

// A radio button of the series choice. Only the checked one of its group is a tab stop; the
// arrow keys move the focus through the controls of its panel, wrapping around, and check an
// unchecked series button they land on.
class SeriesRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit SeriesRadioButton(const QString& text, QWidget* parent = nullptr);

    // The panel's controls in tab order.
    void setArrowKeyOrder(const QList<QWidget*>& order);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void moveFocus(int direction);
    void updateTabStop(bool checked);

    QList<QPointer<QWidget>> m_order;
};

} // namespace stepatt
