// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/pdf_text.h"

#include <QProcess>
#include <QtGlobal>

namespace stepatt::test {

// Has pdftotext write to standard output, then splits the text at form feeds into pages and at
// line feeds into rows. A run that fails or times out gives a warning and an empty list.
QList<QStringList> pdfPages(const QString& pdfFile) {
    QProcess process;
    process.start(QStringLiteral(STEPATT_PDFTOTEXT),
                  {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")});
    if (!process.waitForFinished() || process.exitCode() != 0) {
        qWarning("pdftotext failed: %s", process.readAllStandardError().constData());
        return {};
    }
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    // The form feed after the last page leaves a blank part, so two pages split into three.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }

    QList<QStringList> result;
    for (const QString& page : pages) {
        QStringList rows;
        for (const QString& row : page.split(u'\n')) {
            const QString simplified = row.simplified();
            if (!simplified.isEmpty()) {
                rows << simplified;
            }
        }
        result << rows;
    }
    return result;
}

} // namespace stepatt::test
