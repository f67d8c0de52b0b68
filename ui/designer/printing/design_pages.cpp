// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/printing/design_pages.h"

#include "ui/designer/files/design_files.h"
#include "ui/file_names.h"
#include "ui/print/chart_picture.h"

#include <QAbstractItemModel>
#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>
#include <algorithm>
#include <functional>
#include <memory>
#include <qcustomplot.h>
#include <vector>

namespace stepatt {

namespace {

// Lays a printout out as a flow of blocks and paints it on a printer or into a PDF. paintDesign()
// measures the page and its footer, turns texts, chart and tables into blocks that each carry a
// height and a paint function, places them to learn the page count, and only then paints the pages
// asked for. Heights and widths are in device pixels, so the same device must serve for measuring
// and painting. PDFs are made in memory before they are saved.
constexpr qreal kMillimetresPerInch = 25.4;
constexpr int kPdfResolution = 1200;
// The chart never takes more than this share of a page, so the table starts beside it.
constexpr qreal kChartMaxBodyShare = 0.45;
constexpr int kFooterMaxLines = 3;
constexpr qreal kCellGapMm = 2.5;
constexpr qreal kSectionGapMm = 4;
constexpr qreal kRuleMm = 0.2;
// The gaps between columns do not shrink with the font, so one scaling may not be enough.
constexpr int kFitAttempts = 6;

// These are free functions without a QObject's tr(), so the translation context is named here;
// translations are looked up under exactly this name.
QString tr(const char* text) {
    return QCoreApplication::translate("stepatt::DesignPrint", text);
}

// Sizes are in points, so the text is as large on paper at any resolution as long as its metrics
// are taken with the device.
struct PrintFonts {
    QFont title{QStringLiteral("DejaVu Sans"), 14, QFont::Bold};
    QFont heading{QStringLiteral("DejaVu Sans"), 11, QFont::Bold};
    QFont text{QStringLiteral("DejaVu Sans"), 9};
    QFont table{QStringLiteral("DejaVu Sans"), 9};
    QFont footer{QStringLiteral("DejaVu Sans"), 8};
};

// One piece of the flow down the pages, painted into a rectangle of the page's width.
struct Block {
    qreal height = 0;
    std::function<void(QPainter&, const QRectF&)> paint; // none: a gap, dropped at a page's top
    // An index into the same list of blocks; -1 for none.
    int header = -1; // the block painted above this one when this one starts a page
    // Set on headings and table headers, so that placeBlocks() does not leave them at a page's
    // foot with the next block overleaf.
    bool keepWithNext = false;
};

// Refers to its block by index because a table's header is placed again on each page its rows run
// on to.
struct PlacedBlock {
    int block = 0;
    int page = 0; // from 0
    qreal top = 0;
};

struct PageGeometry {
    qreal width = 0;
    qreal height = 0;
    qreal mm = 0; // device pixels per millimetre
    QStringList footerLines;
    qreal footerLineHeight = 0;
    qreal footerTop = 0;
    qreal bodyHeight = 0;
};

// `text` broken into lines no wider than `width`.
QStringList wrappedLines(const QString& text, const QFont& font, qreal width,
                         QPaintDevice* device) {
    // Given the device, the layout measures the text at that device's resolution instead of the
    // screen's.
    QTextLayout layout(text, font, device);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the line's start and length are read, for it decides
        // where the line breaks.
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QString pageLabel(int page, int pages) {
    return tr("Page %1 of %2").arg(page).arg(pages);
}

PageGeometry pageGeometry(QPaintDevice& device, const PrintFonts& fonts, const QString& inputs) {
    PageGeometry page;
    page.width = device.width();
    page.height = device.height();
    // At 1200 dots per inch a millimetre is about 47.2 pixels, so a section gap of 4 mm is about
    // 189.
    page.mm = device.logicalDpiY() / kMillimetresPerInch;
    const QFontMetricsF metrics(fonts.footer, &device);
    // The page count is known only once the blocks are placed, and that needs the footer's height
    // first. Room is therefore kept for a label with four-digit numbers.
    const qreal labelWidth = metrics.horizontalAdvance(pageLabel(9999, 9999)) + 3 * page.mm;
    page.footerLines = wrappedLines(inputs, fonts.footer, page.width - labelWidth, &device);
    // A long list of taps would crowd out the page: the footer shows its start.
    if (page.footerLines.size() > kFooterMaxLines) {
        // Of seven lines the first two stay as they are, and the other five are joined and elided
        // into the third.
        const QString rest = page.footerLines.mid(kFooterMaxLines - 1).join(QLatin1Char(' '));
        page.footerLines.resize(kFooterMaxLines - 1);
        page.footerLines << metrics.elidedText(rest, Qt::ElideRight, page.width - labelWidth);
    }
    page.footerLineHeight = metrics.lineSpacing();
    // The footer grows upwards from the page's bottom edge, so each further line of inputs makes
    // the body shorter.
    page.footerTop = page.height - page.footerLines.size() * page.footerLineHeight;
    page.bodyHeight = page.footerTop - kSectionGapMm * page.mm;
    return page;
}

void paintFooter(QPainter& painter, const PageGeometry& page, const PrintFonts& fonts,
                 int pageNumber, int pageCount) {
    painter.setFont(fonts.footer);
    const auto line = [&page](qsizetype i) {
        return QRectF(0, page.footerTop + i * page.footerLineHeight, page.width,
                      page.footerLineHeight);
    };
    for (qsizetype i = 0; i < page.footerLines.size(); ++i) {
        painter.drawText(line(i), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         page.footerLines[i]);
    }
    // The label shares the last line with the inputs, at the right, in the width the wrapping left
    // free.
    painter.drawText(line(page.footerLines.size() - 1),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     pageLabel(pageNumber, pageCount));
}

// The empty paint function is what marks a block as a gap for placeBlocks() and paintDesign().
Block gap(qreal height) {
    return {height, {}};
}

Block textLine(const QString& text, const QFont& font, QPaintDevice* device,
               bool keepWithNext = false) {
    const qreal height = QFontMetricsF(font, device).lineSpacing();
    return {height,
            [text, font](QPainter& painter, const QRectF& rect) {
                painter.setFont(font);
                painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
            },
            -1, keepWithNext};
}

void addParagraph(std::vector<Block>& blocks, const QString& text, const QFont& font, qreal width,
                  QPaintDevice* device) {
    // One block per line, so a long paragraph can run over a page's end between two lines.
    for (const QString& line : wrappedLines(text, font, width, device)) {
        blocks.push_back(textLine(line, font, device));
    }
}

void addChart(std::vector<Block>& blocks, QCustomPlot* chart, const PageGeometry& page) {
    const QRect viewport = chart ? chart->viewport() : QRect();
    // Besides a missing chart this stops one without a size, whose width of 0 would be divided by
    // below.
    if (viewport.isEmpty()) {
        return;
    }
    const qreal aspect = qreal(viewport.height()) / viewport.width();
    // A viewport of 900 by 300 on a page 12000 wide with a body of 6000 would be 4000 high. It is
    // held to 2700, which makes it 8100 wide, and the paint function centres it.
    const qreal height = std::min(page.width * aspect, page.bodyHeight * kChartMaxBodyShare);
    const qreal width = height / aspect;
    // The block keeps a pointer to the chart, not a picture of it, so the chart must live until
    // the pages are painted.
    blocks.push_back({height, [chart, width](QPainter& painter, const QRectF& rect) {
                          const qreal left = rect.left() + (rect.width() - width) / 2;
                          paintChartPicture(painter, *chart,
                                            QRectF(left, rect.top(), width, rect.height()));
                      }});
}

// A table's texts and where its columns go. A header may have several lines ("Target\ndB").
struct TableCells {
    // The lists by column follow the order of the columns printed, not the model's own column
    // numbers.
    std::vector<QStringList> header; // the lines of each column's header
    int headerLines = 1;
    std::vector<QStringList> rows;
    std::vector<Qt::Alignment> alignment;
    std::vector<qreal> left;
    std::vector<qreal> width;
    QFont font;
    QFont headerFont;
    qreal rowHeight = 0;
};

TableCells readTable(const QAbstractItemModel& model, const QList<int>& columns) {
    TableCells table;
    for (const int column : columns) {
        table.header.push_back(
            model.headerData(column, Qt::Horizontal).toString().split(QLatin1Char('\n')));
        table.headerLines = std::max(table.headerLines, int(table.header.back().size()));
        // The first row's alignment stands for its whole column, and a table without rows is
        // aligned left. The vertical part is masked off because paintCells() adds its own.
        const QVariant alignment =
            model.rowCount() > 0 ? model.index(0, column).data(Qt::TextAlignmentRole) : QVariant();
        table.alignment.push_back(alignment.isValid()
                                      ? Qt::Alignment(alignment.toInt()) & Qt::AlignHorizontal_Mask
                                      : Qt::AlignLeft);
    }
    for (int row = 0; row < model.rowCount(); ++row) {
        // Each row gets one text per printed column, which measureColumns() and paintCells() rely
        // on when they index it.
        QStringList cells;
        for (const int column : columns) {
            cells << model.index(row, column).data().toString();
        }
        table.rows.push_back(cells);
    }
    return table;
}

void measureColumns(TableCells& table, qreal gap, QPaintDevice* device) {
    const QFontMetricsF cellMetrics(table.font, device);
    const QFontMetricsF headerMetrics(table.headerFont, device);
    const std::size_t columns = table.header.size();
    table.width.assign(columns, 0);
    table.left.assign(columns, 0);
    for (std::size_t c = 0; c < columns; ++c) {
        qreal widest = 0;
        for (const QString& line : table.header[c]) {
            widest = std::max(widest, headerMetrics.horizontalAdvance(line));
        }
        for (const QStringList& row : table.rows) {
            widest = std::max(widest, cellMetrics.horizontalAdvance(row[qsizetype(c)]));
        }
        // With a gap of 10, columns whose widest texts are 50 and 30 become 60 and 40 wide and
        // start at 0 and 60.
        table.width[c] = widest + gap;
        table.left[c] = c == 0 ? 0 : table.left[c - 1] + table.width[c - 1];
    }
    // One height serves the cells and each line of the header, so the larger of the two fonts sets
    // it.
    table.rowHeight = std::max(cellMetrics.lineSpacing(), headerMetrics.lineSpacing());
}

// Shrinks the table's font until its columns fit the page, so that no cell is cut.
void fitColumns(TableCells& table, const QFont& font, qreal pageWidth, qreal gap,
                QPaintDevice* device) {
    table.font = font;
    for (int attempt = 0; attempt < kFitAttempts; ++attempt) {
        table.headerFont = table.font;
        table.headerFont.setBold(true);
        measureColumns(table, gap, device);
        // The last column's left edge plus its width is the width of the whole table.
        const qreal total = table.left.back() + table.width.back();
        if (total <= pageWidth) {
            return;
        }
        // At 9 points, a table 1250 wide on a page of 1000 goes to 9 × 0.8 × 0.98, about 7.06
        // points. The last factor allows for text that does not narrow in exact proportion.
        table.font.setPointSizeF(table.font.pointSizeF() * pageWidth / total * 0.98);
    }
}

void paintCells(QPainter& painter, const TableCells& table, const QStringList& cells,
                const QRectF& rect, qreal gap) {
    for (std::size_t c = 0; c < table.width.size(); ++c) {
        // Half a gap either side of each cell.
        const QRectF cell(rect.left() + table.left[c] + gap / 2, rect.top(), table.width[c] - gap,
                          rect.height());
        painter.drawText(cell, table.alignment[c] | Qt::AlignVCenter | Qt::TextSingleLine,
                         cells[qsizetype(c)]);
    }
}

// The header's lines of every column, at the top of `rect`, one row height each.
void paintHeader(QPainter& painter, const TableCells& table, const QRectF& rect, qreal gap) {
    for (int line = 0; line < table.headerLines; ++line) {
        QStringList cells;
        for (const QStringList& header : table.header) {
            // value() gives an empty text past a header's last line, so beside "Target\ndB" a
            // header of one line stands at the top with a blank below it.
            cells << header.value(line);
        }
        const QRectF lineRect(rect.left(), rect.top() + line * table.rowHeight, rect.width(),
                              table.rowHeight);
        paintCells(painter, table, cells, lineRect, gap);
    }
}

void addTable(std::vector<Block>& blocks, const QAbstractItemModel& model,
              const QList<int>& columns, const QFont& font, const PageGeometry& page,
              QPaintDevice* device) {
    // fitColumns() reads the last column's place, so an empty list has to stop here.
    if (columns.isEmpty()) {
        return;
    }
    const qreal gap = kCellGapMm * page.mm;
    // Shared by the paint functions of the header and of every row, which outlive this call.
    auto table = std::make_shared<TableCells>(readTable(model, columns));
    fitColumns(*table, font, page.width, gap, device);
    const qreal rule = kRuleMm * page.mm;

    // Taken before the header is added, so it is the header's own index; each row carries it, for
    // placeBlocks() to repeat the header on a new page.
    const int header = static_cast<int>(blocks.size());
    // The rule's thickness is part of the block's height, so the line is drawn inside the block
    // and does not touch the first row.
    blocks.push_back({table->rowHeight * table->headerLines + rule,
                      [table, gap, rule](QPainter& painter, const QRectF& rect) {
                          painter.setFont(table->headerFont);
                          paintHeader(painter, *table, rect.adjusted(0, 0, 0, -rule), gap);
                          const qreal y = rect.bottom() - rule / 2;
                          painter.setPen(QPen(Qt::black, rule));
                          painter.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
                      },
                      -1, true});
    for (std::size_t row = 0; row < table->rows.size(); ++row) {
        blocks.push_back({table->rowHeight,
                          [table, gap, row](QPainter& painter, const QRectF& rect) {
                              painter.setFont(table->font);
                              paintCells(painter, *table, table->rows[row], rect, gap);
                          },
                          header});
    }
}

QString titleOf(const DesignPrintout& printout) {
    return printout.title.isEmpty() ? tr("Stepped attenuator design") : printout.title;
}

QList<int> allColumns(const QAbstractItemModel& model) {
    QList<int> columns;
    for (int column = 0; column < model.columnCount(); ++column) {
        columns << column;
    }
    return columns;
}

// The order of the calls here is the order on paper. Gaps go in front of the parts that may be
// absent, and one that lands at a page's top disappears.
std::vector<Block> documentBlocks(const DesignPrintout& printout, const PrintFonts& fonts,
                                  const PageGeometry& page, QPaintDevice* device) {
    std::vector<Block> blocks;
    const qreal section = kSectionGapMm * page.mm;
    blocks.push_back(textLine(titleOf(printout), fonts.title, device));
    blocks.push_back(gap(section / 2));
    addParagraph(blocks, tr("Inputs: %1").arg(printout.inputs), fonts.text, page.width, device);
    addParagraph(blocks, printout.summary, fonts.text, page.width, device);
    blocks.push_back(gap(section));
    addChart(blocks, printout.chart, page);
    if (printout.sections && printout.sections->rowCount() > 0) {
        blocks.push_back(gap(section));
        blocks.push_back(textLine(printout.sectionsHeading, fonts.heading, device, true));
        addTable(blocks, *printout.sections, allColumns(*printout.sections), fonts.table, page,
                 device);
    }
    if (printout.table) {
        blocks.push_back(gap(section));
        addTable(blocks, *printout.table, printout.tableColumns, fonts.table, page, device);
    }
    if (printout.bill) {
        blocks.push_back(gap(section));
        blocks.push_back(textLine(tr("Bill of materials"), fonts.heading, device, true));
        addParagraph(blocks, printout.billCaption, fonts.text, page.width, device);
        if (!printout.switchCaption.isEmpty()) {
            addParagraph(blocks, printout.switchCaption, fonts.text, page.width, device);
        }
        addTable(blocks, *printout.bill, allColumns(*printout.bill), fonts.table, page, device);
    }
    return blocks;
}

// Puts every block on a page, each wholly on one; returns the number of pages.
int placeBlocks(const std::vector<Block>& blocks, qreal bodyHeight,
                std::vector<PlacedBlock>& placed) {
    int page = 0;
    qreal top = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& block = blocks[i];
        // A gap only separates, so at a page's top it is dropped and the text starts at the edge.
        if (!block.paint && top == 0) {
            continue;
        }
        const bool hasNext = block.keepWithNext && i + 1 < blocks.size();
        // With a body of 100 and 70 used, a heading of 15 followed by a block of 20 needs 35; that
        // makes 105, so the heading moves to the next page.
        const qreal needed = block.height + (hasNext ? blocks[i + 1].height : 0);
        // A block at a page's top is placed there even if it is taller than the body, since a new
        // page would give it no more room.
        if (top > 0 && top + needed > bodyHeight) {
            ++page;
            top = 0;
            if (!block.paint) {
                continue;
            }
        }
        // A row that opens a later page gets its table's header first: with a header 12 high, the
        // row starts at 12 instead of 0.
        if (top == 0 && page > 0 && block.header >= 0) {
            placed.push_back({block.header, page, 0});
            top = blocks[static_cast<std::size_t>(block.header)].height;
        }
        placed.push_back({static_cast<int>(i), page, top});
        top += block.height;
    }
    return page + 1;
}

bool paintDesign(QPagedPaintDevice& device, const DesignPrintout& printout, int fromPage,
                 int toPage) {
    const PrintFonts fonts;
    const PageGeometry page = pageGeometry(device, fonts, printout.inputs);
    const std::vector<Block> blocks = documentBlocks(printout, fonts, page, &device);
    std::vector<PlacedBlock> placed;
    // The whole document is placed even when a few pages are printed, so their labels keep the
    // true number and count.
    const int pageCount = placeBlocks(blocks, page.bodyHeight, placed);
    fromPage = std::max(fromPage, 1);
    // A last page of 0 means up to the end; a larger number than there are pages is cut to the
    // count.
    toPage = toPage > 0 ? std::min(toPage, pageCount) : pageCount;

    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    std::size_t next = 0;
    for (int pageNumber = 1; pageNumber <= pageCount; ++pageNumber) {
        const bool printed = pageNumber >= fromPage && pageNumber <= toPage;
        // The device already stands on a fresh page when painting begins. For pages 3 to 5 a new
        // one is started before 4 and 5 only.
        if (printed && pageNumber > fromPage) {
            device.newPage();
        }
        // The placed blocks are in page order, so one index runs through them once. It also passes
        // over the blocks of pages not printed, to stand right for the next page.
        for (; next < placed.size() && placed[next].page == pageNumber - 1; ++next) {
            const Block& block = blocks[static_cast<std::size_t>(placed[next].block)];
            if (printed && block.paint) {
                // Saved and restored around each block, so the pen or font one sets does not carry
                // over into the next.
                painter.save();
                block.paint(painter, QRectF(0, placed[next].top, page.width, block.height));
                painter.restore();
            }
        }
        if (printed) {
            paintFooter(painter, page, fonts, pageNumber, pageCount);
        }
    }
    return painter.end();
}

// The table text's size on pages of `pageLayout`, fitted as addTable fits it.
qreal fittedTableSize(const QAbstractItemModel& model, const QList<int>& columns,
                      const QPageLayout& pageLayout) {
    // Nothing is painted or kept: the writer only supplies the metrics and page width that
    // writePdf() will have for the same layout.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QPdfWriter device(&bytes);
    device.setResolution(kPdfResolution);
    device.setPageLayout(pageLayout);
    const PrintFonts fonts;
    TableCells table = readTable(model, columns);
    const qreal mm = device.logicalDpiX() / kMillimetresPerInch;
    fitColumns(table, fonts.table, device.width(), kCellGapMm * mm, &device);
    return table.font.pointSizeF();
}

// The pages a print dialog chose, from the first to the last (0: to the end).
struct PageRange {
    int first = 1;
    int last = 0;
};

PageRange chosenPages(const QPrinter& printer) {
    // Any other choice in the dialog, or a first page of 0, falls through to the default range,
    // which is the whole document.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        return {printer.fromPage(), printer.toPage()};
    }
    return {};
}

// Made in memory, so that nothing reaches the file before the whole PDF is there; then put in
// place by the safe writer.
QString writePdf(const QString& path, const DesignPrintout& printout, const QPageLayout& layout,
                 PageRange pages) {
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the writer before the buffer is read below.
        QPdfWriter writer(&bytes);
        writer.setResolution(kPdfResolution);
        writer.setPageLayout(layout);
        writer.setTitle(titleOf(printout));
        writer.setCreator(QStringLiteral("stepatt"));
        // A failure returns before saveTextFile() is called, so the file at `path` is not touched.
        if (!paintDesign(writer, printout, pages.first, pages.last)) {
            return tr("%1 could not be written: the PDF could not be made").arg(shownText(path));
        }
    }
    return saveTextFile(path, bytes.data());
}

} // namespace

QPageLayout::Orientation orientationFor(const DesignPrintout& printout,
                                        const QPageLayout& pageLayout) {
    QPageLayout portrait = pageLayout;
    portrait.setOrientation(QPageLayout::Portrait);
    // Measured upright whatever orientation came in. Only the main table decides: landscape is
    // taken when its text would have to shrink below kLeastTablePointSize; the sections and the
    // bill are not asked.
    if (!printout.table ||
        fittedTableSize(*printout.table, printout.tableColumns, portrait) >= kLeastTablePointSize) {
        return QPageLayout::Portrait;
    }
    return QPageLayout::Landscape;
}

bool printDesignTo(QPrinter& printer, const DesignPrintout& printout) {
    const PageRange pages = chosenPages(printer);
    return paintDesign(printer, printout, pages.first, pages.last);
}

QString printDesignToFile(const QPrinter& printer, const DesignPrintout& printout) {
    // The printer only supplies the file name, page layout and range here; the pages are painted
    // by writePdf()'s own writer.
    return writePdf(printer.outputFileName(), printout, printer.pageLayout(), chosenPages(printer));
}

QString writeDesignPdf(const QString& path, const DesignPrintout& printout,
                       const QPageLayout& pageLayout) {
    QPageLayout layout = pageLayout;
    // Set on a copy: the caller's paper and margins are kept, while its orientation gives way to
    // the one that suits the table.
    layout.setOrientation(orientationFor(printout, pageLayout));
    return writePdf(path, printout, layout, {1, 0});
}

} // namespace stepatt
