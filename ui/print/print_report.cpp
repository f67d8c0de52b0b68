// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/print/print_report.h"

#include "ui/print/chart_picture.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <qcustomplot.h>

namespace stepatt {

namespace {

// Prints a report in two stages: layOut fixes font size, positions and page count in the printer's
// device pixels, then printReportTo walks the pages and paints those within the chosen range. The
// layout has to come first because it may shrink the line font in the shared PageFonts, which the
// painting then measures and draws with. Text is measured against the printer, so the heights
// agree with its resolution.
constexpr qreal kMillimetresPerInch = 25.4;
// The chart never takes more than this share of the first page's height, so some report
// lines always share the page with it.
constexpr qreal kChartMaxPageShare = 0.4;

struct PageFonts {
    QFont heading{QStringLiteral("DejaVu Sans"), 12, QFont::Bold};
    QFont lines{QStringLiteral("DejaVu Sans Mono"), 10};
    QFont footer{QStringLiteral("DejaVu Sans"), 8};

    // Where the named font is missing, the hint steers Qt to another fixed-pitch one.
    PageFonts() { lines.setStyleHint(QFont::Monospace); }
};

// Where everything goes, in the printer's device pixels, relative to the printable area.
struct ReportLayout {
    qreal pageWidth = 0;
    qreal pageHeight = 0;
    qreal headingHeight = 0;
    QRectF chartRect;
    qreal firstLineTop = 0; // on the first page
    qreal lineHeight = 0;
    qreal footerTop = 0; // every page's lines end above it
    // Can be 0 when heading and chart leave no room; the lines then start on page two.
    qsizetype firstPageLines = 0;
    // Stays at 1 or more, since the page count is divided by it.
    qsizetype otherPageLines = 1;
    int pageCount = 1;
};

// Shrinks the report font when its widest line would not fit the page, so lines stay whole.
void fitLinesToWidth(QFont& font, const QStringList& lines, qreal pageWidth, QPaintDevice* device) {
    const QFontMetricsF metrics(font, device);
    qreal widest = 0;
    for (const QString& line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    if (widest > pageWidth) {
        // Text width grows roughly with point size: at 10 pt, a widest line of 1200 on a page 1000
        // wide brings the font to about 8.3 pt.
        font.setPointSizeF(font.pointSizeF() * pageWidth / widest);
    }
}

QRectF chartTarget(const QCustomPlot& chart, qreal top, qreal pageWidth, qreal pageHeight) {
    const QRect viewport = chart.viewport();
    // The empty rectangle makes both layOut and the painting leave the chart out, and a zero width
    // never reaches the division below.
    if (viewport.width() <= 0 || viewport.height() <= 0) {
        return {};
    }
    const qreal aspect = qreal(viewport.height()) / viewport.width();
    qreal width = pageWidth;
    qreal height = width * aspect;
    // A 400 x 300 viewport on a page of 1000 x 1400 would become 750 high. The limit is 560, so
    // the width drops to about 747 and some 127 stay free on either side.
    if (height > pageHeight * kChartMaxPageShare) {
        height = pageHeight * kChartMaxPageShare;
        width = height / aspect;
    }
    return {(pageWidth - width) / 2, top, width, height};
}

ReportLayout layOut(QPrinter& printer, PageFonts& fonts, const QStringList& lines,
                    const QCustomPlot* chart) {
    ReportLayout layout;
    layout.pageWidth = printer.width();
    layout.pageHeight = printer.height();
    const qreal mm = printer.resolution() / kMillimetresPerInch;

    // Has to run before lineHeight is measured, as it may change the point size.
    fitLinesToWidth(fonts.lines, lines, layout.pageWidth, &printer);
    layout.lineHeight = QFontMetricsF(fonts.lines, &printer).lineSpacing();
    layout.headingHeight = QFontMetricsF(fonts.heading, &printer).lineSpacing();
    layout.footerTop = layout.pageHeight - QFontMetricsF(fonts.footer, &printer).lineSpacing();

    qreal top = layout.headingHeight + 4 * mm;
    if (chart) {
        layout.chartRect = chartTarget(*chart, top, layout.pageWidth, layout.pageHeight);
        if (!layout.chartRect.isEmpty()) {
            top = layout.chartRect.bottom() + 5 * mm;
        }
    }
    layout.firstLineTop = top;

    const qreal linesBottom = layout.footerTop - 2 * mm;
    // On a very low page the space left can be negative, hence the lower bound of 0.
    layout.firstPageLines =
        std::max<qsizetype>(0, qsizetype(std::floor((linesBottom - top) / layout.lineHeight)));
    // Later pages carry no heading, so their lines start at 0 and have the whole height down to
    // linesBottom.
    layout.otherPageLines =
        std::max<qsizetype>(1, qsizetype(std::floor(linesBottom / layout.lineHeight)));
    const qsizetype rest = std::max<qsizetype>(0, lines.size() - layout.firstPageLines);
    // Rounds up: 100 lines with 30 on the first page and 40 on each other leave 70, and 1 + (70 +
    // 39) / 40 gives 3 pages. With nothing left over, 39 / 40 is 0 and one page remains.
    layout.pageCount = 1 + int((rest + layout.otherPageLines - 1) / layout.otherPageLines);
    return layout;
}

void paintLines(QPainter& painter, const QStringList& lines, qsizetype first, qsizetype count,
                qreal top, qreal lineHeight, qreal ascent) {
    for (qsizetype i = 0; i < count; ++i) {
        // drawText places the baseline at the given point, so the ascent is added to put the
        // line's top at top + i * lineHeight.
        painter.drawText(QPointF(0, top + i * lineHeight + ascent), lines.at(first + i));
    }
}

void paintHeading(QPainter& painter, const ReportLayout& layout, const PageFonts& fonts,
                  const QString& heading) {
    painter.setFont(fonts.heading);
    painter.drawText(QRectF(0, 0, layout.pageWidth, layout.headingHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, heading);
}

// Pages that come loose from a long printout still say which inputs they belong to.
void paintFooter(QPainter& painter, const ReportLayout& layout, const PageFonts& fonts,
                 const QString& heading, int page) {
    const QRectF footer(0, layout.footerTop, layout.pageWidth,
                        layout.pageHeight - layout.footerTop);
    painter.setFont(fonts.footer);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, heading);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine,
                     QStringLiteral("Page %1 of %2").arg(page).arg(layout.pageCount));
}

} // namespace

bool printReportTo(QPrinter& printer, const ReportContent& content, QCustomPlot* chart) {
    PageFonts fonts;
    const QStringList lines = reportLinesOf(content);
    const ReportLayout layout = layOut(printer, fonts, lines, chart);

    int fromPage = 1;
    int toPage = layout.pageCount;
    // A toPage of 0 leaves the end open, and the range is cut to the pages there are: 2 to 9 of a
    // 3-page report prints 2 and 3.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        fromPage = std::max(fromPage, printer.fromPage());
        toPage = std::min(toPage, printer.toPage() > 0 ? printer.toPage() : toPage);
    }

    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }

    // Measured after layOut, so it belongs to the font as possibly shrunk.
    const qreal lineAscent = QFontMetricsF(fonts.lines, &printer).ascent();
    qsizetype nextLine = 0;
    bool firstPrinted = true;
    for (int page = 1; page <= layout.pageCount; ++page) {
        const qsizetype capacity = page == 1 ? layout.firstPageLines : layout.otherPageLines;
        const qsizetype count = std::min(capacity, lines.size() - nextLine);
        const qsizetype first = nextLine;
        // Moves on for pages outside the range too, so a page holds the same lines whether or not
        // the ones before it are printed.
        nextLine += count;
        if (page < fromPage || page > toPage) {
            continue;
        }
        // The painter starts on a fresh page, so a new one is asked for only between printed
        // pages; asking before the first would put out a blank sheet.
        if (!firstPrinted) {
            printer.newPage();
        }
        firstPrinted = false;

        qreal top = 0;
        if (page == 1) {
            paintHeading(painter, layout, fonts, content.heading);
            // The rectangle is filled only when layOut was given a chart, so this test also guards
            // the dereference of a null chart.
            if (!layout.chartRect.isEmpty()) {
                paintChartPicture(painter, *chart, layout.chartRect);
            }
            top = layout.firstLineTop;
        }
        painter.setFont(fonts.lines);
        paintLines(painter, lines, first, count, top, layout.lineHeight, lineAscent);
        if (layout.pageCount > 1) {
            paintFooter(painter, layout, fonts, content.heading, page);
        }
    }
    return painter.end();
}

} // namespace stepatt
