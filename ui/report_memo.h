// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>

namespace stepatt {

// Memo1: the read-only report on a fixed pale yellow, in a text colour that reads on it
// whatever the palette. A new report replaces the text as setPlainText would leave it, caret at
// the start and nothing selected, and the view then stands at the last line, as appending the
// report line by line would leave it; only the lines that differ are rewritten. The context
// menu holds the standard entries and, below them, the memo's visible actions (addAction).
class ReportMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    static const QColor kBackground; // red 255, green 254, blue 238
    static const QColor kTextColour; // black, as the background asks

    explicit ReportMemo(QWidget* parent = nullptr);

    // The whole text becomes `text`.
    void replaceReport(const QString& text);
    // `text` goes on as new lines after the last one.
    void appendReport(const QString& text);

    // The menu the memo shows at `pos` (in its viewport); the caller owns it.
    QMenu* createContextMenu(const QPoint& pos);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool caretAtStart() const;
    void rewriteChangedLines(const QStringList& lines);
    void showLastLine();
};

} // namespace stepatt
