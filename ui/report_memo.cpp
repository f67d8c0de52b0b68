// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/report_memo.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace stepatt {

const QColor ReportMemo::kBackground(255, 254, 238);
const QColor ReportMemo::kTextColour(0, 0, 0);

namespace {

// Characters that end a block too, or stand for a frame, where setPlainText is given them: the
// line-by-line rewrite leaves such text to it.
bool hasOtherBreaks(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == QLatin1Char('\r') || c == QChar::ParagraphSeparator ||
               c == QChar::LineSeparator || c.unicode() == 0xfdd0 || c.unicode() == 0xfdd1;
    });
}

} // namespace

ReportMemo::ReportMemo(QWidget* parent) : QPlainTextEdit(parent) {
    QPalette colours = palette();
    colours.setColor(QPalette::Base, kBackground);
    colours.setColor(QPalette::Text, kTextColour);
    setPalette(colours);
}

void ReportMemo::replaceReport(const QString& text) {
    if (!caretAtStart()) {
        setTextCursor(QTextCursor(document()));
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QTextBlock first = document()->firstBlock();
    // Text going in at the very start would carry the caret along with it.
    const bool startChanges = first.text().isEmpty() && !lines.first().isEmpty();
    if (document()->isEmpty() || startChanges || hasOtherBreaks(text)) {
        setPlainText(text);
    } else {
        rewriteChangedLines(lines);
    }
    if (!caretAtStart()) {
        setTextCursor(QTextCursor(document()));
    }
    showLastLine();
}

void ReportMemo::appendReport(const QString& text) {
    appendPlainText(text);
    showLastLine();
}

bool ReportMemo::caretAtStart() const {
    const QTextCursor caret = textCursor();
    return caret.position() == 0 && !caret.hasSelection();
}

// Each changed line's new text goes in after its old text, which then goes; so nothing is
// inserted at the caret, which stays at the start. Lines beyond the old ones are added at the
// end, old lines beyond the new ones removed from there.
void ReportMemo::rewriteChangedLines(const QStringList& lines) {
    QTextCursor edit(document());
    edit.beginEditBlock();
    QTextBlock block = document()->firstBlock();
    qsizetype line = 0;
    for (; line < lines.size() && block.isValid(); ++line) {
        const QString old = block.text();
        if (old != lines[line]) {
            const int start = block.position();
            edit.setPosition(start + static_cast<int>(old.size()));
            edit.insertText(lines[line]);
            edit.setPosition(start);
            edit.setPosition(start + static_cast<int>(old.size()), QTextCursor::KeepAnchor);
            edit.removeSelectedText();
        }
        block = block.next();
    }
    if (line < lines.size()) {
        edit.movePosition(QTextCursor::End);
        edit.insertText(QLatin1Char('\n') + lines.mid(line).join(QLatin1Char('\n')));
    } else if (block.isValid()) {
        const QTextBlock lastKept = block.previous();
        edit.setPosition(lastKept.position() + lastKept.length() - 1);
        edit.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        edit.removeSelectedText();
    }
    edit.endEditBlock();
}

void ReportMemo::showLastLine() {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

QMenu* ReportMemo::createContextMenu(const QPoint& pos) {
    QMenu* menu = createStandardContextMenu(pos);
    QList<QAction*> extra = actions();
    extra.erase(std::remove_if(extra.begin(), extra.end(),
                               [](const QAction* action) { return !action->isVisible(); }),
                extra.end());
    if (!extra.isEmpty()) {
        menu->addSeparator();
        menu->addActions(extra);
    }
    return menu;
}

void ReportMemo::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace stepatt
