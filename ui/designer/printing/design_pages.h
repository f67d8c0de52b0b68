// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPageLayout>
#include <QString>

class QAbstractItemModel;
class QCustomPlot;
class QPrinter;

namespace stepatt {

// What a design's printout shows, taken from the designer as it stands. The models are only
// read; their rows print in the models' order, the columns given in the order given.
struct DesignPrintout {
    QString title;  // the first line; empty: "Stepped attenuator design"
    QString inputs; // every page's footer repeats them
    QString summary;
    QCustomPlot* chart = nullptr; // may be null
    // A relay's sections, under their heading, before the table of codes; may be null.
    QString sectionsHeading;
    const QAbstractItemModel* sections = nullptr;
    const QAbstractItemModel* table = nullptr;
    QList<int> tableColumns;
    QString billCaption;
    QString switchCaption; // the switch the design needs, below the bill's caption
    const QAbstractItemModel* bill = nullptr;
};

// The least size of the tables' text, in points, on the pages whose orientation
// orientationFor chooses.
inline constexpr qreal kLeastTablePointSize = 8;

// The orientation for the printout on the paper of `pageLayout`: portrait, unless the widest
// table would need its text below kLeastTablePointSize there, landscape then.
QPageLayout::Orientation orientationFor(const DesignPrintout& printout,
                                        const QPageLayout& pageLayout);

// Prints the title, the inputs, the summary, the chart, the sections, the table and the bill of
// materials
// onto `printer`, without asking anything, on as many pages as the printer's paper takes. The
// tables' headers are repeated on every page they go on to; every footer gives the inputs and
// "Page n of m". Honours a page range chosen in a print dialog. False when the printer could
// not be opened or the output not be finished.
bool printDesignTo(QPrinter& printer, const DesignPrintout& printout);

// What a print dialog's "Print to File (PDF)" makes: the pages it chose on its paper, as a PDF
// file at the printer's output file name, replaced as writeDesignPdf() replaces a file. Returns
// what went wrong, naming the file; empty on success.
QString printDesignToFile(const QPrinter& printer, const DesignPrintout& printout);

// Writes the printout as a PDF file at `path` on the paper of `pageLayout`, in the orientation
// orientationFor chooses. The file is
// only replaced once the whole PDF is made; on any failure an old file stays as it was and no
// part of a new one is left. Returns what went wrong, naming the file; empty on success.
QString writeDesignPdf(const QString& path, const DesignPrintout& printout,
                       const QPageLayout& pageLayout);

} // namespace stepatt
