// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace stepatt::test {

// The text of a PDF file as `pdftotext -layout` reads it back: one list of rows per page,
// each row with its runs of white space collapsed and empty rows dropped.
QList<QStringList> pdfPages(const QString& pdfFile);

} // namespace stepatt::test
