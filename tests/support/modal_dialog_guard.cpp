// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/modal_dialog_guard.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QMetaObject>
#include <QTest>
#include <QWidget>

namespace stepatt::test {

namespace {
// Filters the application's events for modal windows being shown, notes the title of each and
// queues its closing. The constructor installs the filter and makes the new guard the current one;
// each modal window uses up one expected show, and once none is left the next fails the running
// test.
ModalDialogGuard* currentGuard = nullptr;

QString describe(const QWidget* window) {
    QString text = window->windowTitle();
    if (const auto* box = qobject_cast<const QMessageBox*>(window)) {
        text += QStringLiteral(": ") + box->text();
    }
    return text;
}

void closeLater(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        // Queued, because the filter runs before the dialog has handled its own Show event; the
        // call waits for an event loop, such as the one exec() starts.
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    } else {
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
    }
}
} // namespace

ModalDialogGuard::ModalDialogGuard(QObject* parent) : QObject(parent) {
    currentGuard = this;
    qApp->installEventFilter(this);
}

ModalDialogGuard* ModalDialogGuard::instance() {
    return currentGuard;
}

// Calls add up: 2 and then 1 allow three windows.
void ModalDialogGuard::expectModalDialogs(int count) {
    m_expected += count;
}

bool ModalDialogGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || widget->windowModality() == Qt::NonModal) {
        return false;
    }

    const QString text = describe(widget);
    m_seen << text;
    if (m_expected > 0) {
        --m_expected;
    } else {
        const QByteArray message = "unexpected modal dialog: " + text.toUtf8();
        QTest::qFail(message.constData(), __FILE__, __LINE__);
    }
    closeLater(widget);
    return false;
}

} // namespace stepatt::test
