// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/matching/matching_view.h"

#include "calc/matching/match_sheet.h"
#include "ui/designer/charts/match_chart.h"
#include "ui/designer/document/design_document.h"
#include "ui/designer/files/design_files.h"
#include "ui/designer/matching/assignment_panel.h"
#include "ui/designer/matching/measured_batch.h"
#include "ui/designer/matching/measured_parts_panel.h"
#include "ui/designer/matching/meter_dialog.h"
#include "ui/designer/printing/assignment_printing.h"
#include "ui/file_names.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

namespace stepatt {

// Builds the pages, wires them to the batch, then sets the actions to its present state. The
// actions come first because the parts panel takes them in its constructor, and the printing must
// exist before showBatch(), which enables its action and asks it for the refusal.
MatchingView::MatchingView(DesignDocument& document, QWidget* window)
    : QObject(window), m_document(document), m_window(window) {
    createActions();
    m_parts = new MeasuredPartsPanel(*document.measuredBatch(),
                                     {m_loadAction, m_pasteAction, m_meterAction, m_assignAction});
    m_parts->setObjectName(QStringLiteral("measuredPartsPage"));
    m_assignment = new AssignmentPanel(document);
    m_assignment->setObjectName(QStringLiteral("assignmentPage"));
    m_chart = new MatchChart;
    m_chart->setObjectName(QStringLiteral("matchChart"));
    m_printing = new AssignmentPrinting(document, window);
    connect(m_parts, &MeasuredPartsPanel::pasteRequested, this, &MatchingView::pasteClipboard);
    MeasuredBatch* batch = document.measuredBatch();
    connect(batch, &MeasuredBatch::changed, this, &MatchingView::showBatch);
    // A search that fails is reported in the parts' page rather than in a message box, as a wrong
    // paste is.
    connect(batch, &MeasuredBatch::assignFailed, m_parts, &MeasuredPartsPanel::showProblem);
    connect(batch, &MeasuredBatch::assignmentArrived, this, &MatchingView::assignmentMade);
    // The batch was filled before the connections above were made, so its current state is shown
    // once by hand.
    showBatch();
}

void MatchingView::createActions() {
    m_loadAction = new QAction(tr("&Load Measured Parts…"), this);
    connect(m_loadAction, &QAction::triggered, this, &MatchingView::loadWithDialog);
    m_pasteAction = new QAction(tr("&Paste Measured Parts"), this);
    connect(m_pasteAction, &QAction::triggered, this, &MatchingView::pasteClipboard);
    m_meterAction = new QAction(tr("Read from &Multimeter…"), this);
    m_meterAction->setToolTip(tr("Read the measured parts from a multimeter, through sigrok"));
    // The dialog is shown without blocking the window, so it may already be open behind it;
    // raising and activating it brings it forward again.
    connect(m_meterAction, &QAction::triggered, this, [this] {
        MeterDialog* dialog = meterDialog();
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    });
    m_assignAction = new QAction(tr("&Assign Measured Parts"), this);
    m_assignAction->setShortcut(Qt::CTRL | Qt::Key_M);
    // The batch is asked for at each trigger. Its assign() does nothing while it has a refusal,
    // and the result comes back later through assignmentArrived or assignFailed.
    connect(m_assignAction, &QAction::triggered, this,
            [this] { m_document.measuredBatch()->assign(); });
    m_exportSheetAction = new QAction(tr("Export Assi&gnment Sheet…"), this);
    connect(m_exportSheetAction, &QAction::triggered, this, &MatchingView::exportSheetWithDialog);
}

MeterDialog* MatchingView::meterDialog(const QString& program) {
    // `program` counts only at the first call, which makes the dialog; a later call with another
    // program returns the existing one unchanged.
    if (m_meterDialog == nullptr) {
        m_meterDialog = new MeterDialog(m_document, program, m_window);
    }
    return m_meterDialog;
}

QAction* MatchingView::printSheetAction() const {
    return m_printing->printAction();
}

QString MatchingView::localMark() const {
    // Taken from the window at each call, so a change of its locale applies to the next paste or
    // load.
    return m_window->locale().decimalPoint();
}

QString MatchingView::sheetRefusal() const {
    return m_printing->refusal();
}

// Runs at each change of the batch and rebuilds the whole state of the actions and the chart, so
// no earlier state needs to be remembered.
void MatchingView::showBatch() {
    const MeasuredBatch& batch = *m_document.measuredBatch();
    const QString& refusal = batch.assignRefusal();
    // An empty refusal means that the action can be done; the same text serves as status tip and,
    // when there is one, as tool tip.
    m_assignAction->setEnabled(refusal.isEmpty());
    m_assignAction->setStatusTip(refusal);
    m_assignAction->setToolTip(refusal.isEmpty() ? tr("Assign the measured parts") : refusal);
    const QString sheet = sheetRefusal();
    // Export and print share one condition, the printing's refusal; an empty text also wipes the
    // status tip left from before.
    for (QAction* action : {m_exportSheetAction, m_printing->printAction()}) {
        action->setEnabled(sheet.isEmpty());
        action->setStatusTip(sheet);
    }
    const design::DesignAnalysis& analysis = m_document.analysis();
    const MadeAssignment* made = batch.assignment();
    // The analysis goes with the assignment only while it is of the very design the assignment was
    // made for; after an edit of the design the chart gets the assignment alone. Without an
    // assignment both pointers are null.
    m_chart->setMatching(made, made && made->design == analysis.design ? &analysis : nullptr);
}

std::optional<MeasuredBatch::Loading> MatchingView::askLoading(const QString& path) const {
    const std::size_t parts = m_document.measuredBatch()->parts().size();
    // With an empty table both answers would give the same list, so nothing is asked.
    if (parts == 0) {
        return MeasuredBatch::Loading::Replace;
    }
    // tr() fills in %n from the count and picks the plural form; the path then takes %1.
    QMessageBox box(QMessageBox::Question, tr("Load Measured Parts"),
                    tr("The table holds %n measured part(s). Append the parts of %1 to them, or "
                       "replace them?",
                       nullptr, static_cast<int>(parts))
                        .arg(shownText(path)),
                    QMessageBox::Yes | QMessageBox::Discard | QMessageBox::Cancel, m_window);
    // The standard buttons only lend their codes: Yes stands for appending and Discard for
    // replacing, which the switch below must keep to.
    box.button(QMessageBox::Yes)->setText(tr("&Append"));
    box.button(QMessageBox::Discard)->setText(tr("&Replace"));
    // Enter appends, the answer that loses no parts.
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MeasuredBatch::Loading::Append;
    case QMessageBox::Discard:
        return MeasuredBatch::Loading::Replace;
    // Cancel ends here, as does closing the box.
    default:
        return std::nullopt;
    }
}

bool MatchingView::loadFile(const QString& path) {
    // The question comes before the file is read, so a user who cancels never sees an error about
    // the file.
    const std::optional<MeasuredBatch::Loading> loading = askLoading(path);
    if (!loading) {
        return false;
    }
    // The batch answers with an empty text on success; otherwise the text is the whole message and
    // the list is unchanged.
    const QString problem = m_document.measuredBatch()->loadFile(path, localMark(), *loading);
    if (!problem.isEmpty()) {
        QMessageBox::warning(m_window, tr("Load Measured Parts"), problem);
        return false;
    }
    emit statusMessage(tr("Loaded %1").arg(shownText(path)));
    return true;
}

void MatchingView::loadWithDialog() {
    const QString& design = m_document.filePath();
    // The dialog opens in the folder of the design; a design not yet in a file leaves the choice
    // to Qt.
    const QString start = design.isEmpty() ? QString() : QFileInfo(design).absolutePath();
    const QString path =
        QFileDialog::getOpenFileName(m_window, tr("Load Measured Parts"), start,
                                     tr("Lists of measured parts (*.csv *.txt);;All files (*)"));
    if (!path.isEmpty()) {
        loadFile(path);
    }
}

bool MatchingView::pasteText(const QString& text) {
    const QString problem = m_document.measuredBatch()->pasteText(text, localMark());
    // The panel is told even when the problem is empty, so it also hears of a paste that
    // succeeded.
    m_parts->showProblem(problem);
    return problem.isEmpty();
}

void MatchingView::pasteClipboard() {
    pasteText(QApplication::clipboard()->text());
}

bool MatchingView::exportSheetTo(const QString& path) {
    // The dereference of the assignment below relies on this refusal being non-empty whenever
    // there is none to export. The file's own problem is put in the same variable, so both are
    // reported at one place.
    QString problem = sheetRefusal();
    if (problem.isEmpty()) {
        const MadeAssignment& made = *m_document.measuredBatch()->assignment();
        problem = saveTextFile(path, QByteArray::fromStdString(matching::sheetCsv(
                                         *made.network, made.parts, made.matching)));
    }
    if (!problem.isEmpty()) {
        QMessageBox::warning(m_window, tr("Export Assignment Sheet"), problem);
        return false;
    }
    emit statusMessage(tr("Exported to %1").arg(shownText(path)));
    return true;
}

void MatchingView::exportSheetWithDialog() {
    // A dialog object rather than the static getSaveFileName(), which offers no way to set a
    // default suffix.
    QFileDialog dialog(m_window, tr("Export Assignment Sheet"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(tr("CSV files (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (const QString& design = m_document.filePath(); !design.isEmpty()) {
        const QFileInfo info(design);
        // Proposes a name beside the design: "pad.json" gives "pad-assignment", and the default
        // suffix makes it "pad-assignment.csv".
        dialog.selectFile(info.dir().filePath(info.completeBaseName() + tr("-assignment")));
    }
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        exportSheetTo(dialog.selectedFiles().first());
    }
}

} // namespace stepatt
