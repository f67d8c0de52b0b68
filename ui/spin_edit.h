// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <cstdint>

namespace stepatt {

class SpinButton;

// An integer box with a pair of step buttons. Its value is its text read as an integer (the
// minimum when the text does not convert) and is never clamped while the user types; a step
// or leaving the box brings it into range. Every change of the text emits textChanged once.
// Pasted and dropped text comes in without the line breaks at its end (withoutTrailingLineBreaks).
class SpinEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget* parent = nullptr);

    void setRange(int minValue, int maxValue);
    int minValue() const { return m_min; }
    int maxValue() const { return m_max; }
    void setIncrement(int increment) { m_increment = increment; }

    std::int32_t value() const;
    // Writes `value`, brought into range, as plain decimal text.
    void setValue(std::int64_t value);

    void stepUp() { stepBy(1); }
    void stepDown() { stepBy(-1); }

    // Pastes the clipboard's text (or the selection's, for `mode` Selection) as the paste
    // shortcut, the context menu and the middle button do.
    void pasteFrom(QClipboard::Mode mode);

    SpinButton* upButton() const { return m_up; }
    SpinButton* downButton() const { return m_down; }

signals:
    // A typed character was refused with a beep.
    void inputRejected();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool acceptsTypedText(const QString& text) const;
    void rejectKey();
    void stepBy(int direction);
    void enterFromButton();
    void bringIntoRange();
    void placeButtons();

    int m_min = 0;
    int m_max = 100;
    int m_increment = 1;
    bool m_focusedByPress = false;
    SpinButton* m_up = nullptr;
    SpinButton* m_down = nullptr;
};

} // namespace stepatt
