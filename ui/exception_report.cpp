// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/exception_report.h"

#include "calc/float_faults.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <string>
#include <utility>

namespace stepatt {

namespace {

// Turns an exception into a caption and a text and passes both to the installed hook, or to a
// modal message box when the hook is empty. The hook lives in a static made on first use, which
// setExceptionReportHook swaps and handleException reads, with no lock between them.
ExceptionReportHook& reportHook() {
    static ExceptionReportHook hook;
    return hook;
}

void showMessageBox(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace

QString applicationTitle(const QString& programFilePath) {
    QString title = QFileInfo(programFilePath).fileName();
    // The first full stop counts: "ABC.x.bin" gives "Abc", and a name that starts with one gives
    // an empty title.
    const qsizetype stop = title.indexOf(QLatin1Char('.'));
    if (stop >= 0) {
        title.truncate(stop);
    }
    if (title.size() > 1) {
        title = title.left(1) + title.mid(1).toLower();
    }
    return title;
}

QString applicationTitle() {
    return applicationTitle(QCoreApplication::applicationFilePath());
}

// Rethrowing is how the type behind the pointer is found, so `error` must not be null. Anything
// not derived from std::exception gets the fixed text.
QString exceptionReportText(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        return QString::fromStdString(withFullStop(e.what()));
    } catch (...) {
        return QString::fromStdString(withFullStop("Unknown exception"));
    }
}

ExceptionReportHook setExceptionReportHook(ExceptionReportHook hook) {
    return std::exchange(reportHook(), std::move(hook));
}

void handleException(std::exception_ptr error) {
    clearFloatFaults();
    const QString text = exceptionReportText(std::move(error));
    const QString caption = applicationTitle();
    if (const ExceptionReportHook& hook = reportHook()) {
        hook(caption, text);
    } else {
        showMessageBox(caption, text);
    }
}

} // namespace stepatt
