// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"
#include "tests/support/modal_dialog_guard.h"
#include "ui/Unit1.h"
#include "ui/exception_report.h"

#include <QEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <stdexcept>

namespace {

// Throws from its event handling, as a failing handler would.
class ThrowingObject : public QObject {
public:
    int handled = 0;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            ++handled;
            throw std::runtime_error("Handler failed");
        }
        return QObject::event(event);
    }
};

} // namespace

// The application object: an exception escaping the handling of an event is reported and the
// event loop goes on; closing the main window ends the program.
class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_reports.clear();
        m_previous = stepatt::setExceptionReportHook(
            [this](const QString&, const QString& text) { m_reports << text; });
    }
    void cleanup() { stepatt::setExceptionReportHook(std::move(m_previous)); }

    void exceptionFromAnEventIsReported() {
        ThrowingObject object;
        QEvent event(QEvent::User);
        QCOMPARE(QCoreApplication::sendEvent(&object, &event), false);
        QCOMPARE(m_reports, QStringList("Handler failed."));
    }

    void eventLoopGoesOnAfterAReport() {
        ThrowingObject object;
        QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
        bool laterEventRan = false;
        QTimer::singleShot(0, &object, [&] { laterEventRan = true; });
        QTRY_VERIFY(laterEventRan);
        QCOMPARE(object.handled, 2);
        QCOMPARE(m_reports, QStringList({"Handler failed.", "Handler failed."}));
    }

    // Last here: it ends the application's event loops.
    void closingTheMainWindowEndsTheProgram() {
        stepatt::TForm1 form;
        form.show();
        QWidget floating(nullptr, Qt::Tool); // as the chart's own window while it floats
        floating.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTimer::singleShot(0, &form, &QWidget::close);
        QTimer::singleShot(5000, &form, [] { QCoreApplication::exit(1); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!form.isVisible());
    }

private:
    stepatt::ExceptionReportHook m_previous;
    QStringList m_reports;
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    stepatt::Application application(argc, argv);
    stepatt::test::ModalDialogGuard guard;
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
