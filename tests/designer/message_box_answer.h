// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>

namespace stepatt::test {

// Answers the next message box that shows with `button`, in place of the offscreen fixture's
// cancel (which is dropped from the box's queue); the fixture still records the box, so the
// test expects it as usual.
class MessageBoxAnswer : public QObject {
public:
    explicit MessageBoxAnswer(QMessageBox::StandardButton button) : m_button(button) {
        qApp->installEventFilter(this);
    }

    bool answered() const { return m_answered; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = event->type() == QEvent::Show ? qobject_cast<QMessageBox*>(watched) : nullptr;
        if (!box || m_answered) {
            return false;
        }
        m_answered = true;
        QMetaObject::invokeMethod(
            box,
            [box = QPointer<QMessageBox>(box), button = m_button] {
                if (!box) {
                    return;
                }
                QCoreApplication::removePostedEvents(box, QEvent::MetaCall);
                if (QAbstractButton* answer = box->button(button)) {
                    answer->click();
                }
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QMessageBox::StandardButton m_button;
    bool m_answered = false;
};

} // namespace stepatt::test
