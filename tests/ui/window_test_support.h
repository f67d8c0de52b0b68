// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Unit1.h"
#include "ui/exception_report.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QStringList>
#include <QStyle>
#include <QTest>
#include <memory>
#include <utility>

namespace stepatt::test {

// The main window, shown and active, with the exception report caught for the test to read.
class ShownWindow {
public:
    ShownWindow() {
        m_previousHook =
            setExceptionReportHook([this](const QString& caption, const QString& text) {
                m_captions << caption;
                m_reports << text;
            });
        form = std::make_unique<TForm1>();
        form->show();
        form->activateWindow();
        m_active = QTest::qWaitForWindowActive(form.get());
    }
    ~ShownWindow() {
        form.reset();
        setExceptionReportHook(std::move(m_previousHook));
    }

    bool isActive() const { return m_active; }
    // The reports shown so far; taking them clears the list.
    QStringList takeReports() { return std::exchange(m_reports, {}); }
    QStringList takeCaptions() { return std::exchange(m_captions, {}); }

    std::unique_ptr<TForm1> form;

private:
    ExceptionReportHook m_previousHook;
    QStringList m_reports;
    QStringList m_captions;
    bool m_active = false;
};

// The argument `index` of every recorded `recalculating` signal.
template <typename T> QList<T> recalcArguments(const QSignalSpy& spy, int index) {
    QList<T> values;
    for (const QList<QVariant>& call : spy) {
        values << call.at(index).value<T>();
    }
    return values;
}

enum RecalcArgument { TotalArgument = 0, StepsArgument = 1, DbTextArgument = 2, E96Argument = 3 };

// Where a part of a scroll bar (thumb, arrows, track) is drawn.
QRect scrollBarPart(const QScrollBar* bar, QStyle::SubControl part);

QStringList memoLines(const TForm1& form);

} // namespace stepatt::test
