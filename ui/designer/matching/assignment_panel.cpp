// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/matching/assignment_panel.h"

#include "ui/designer/document/design_document.h"
#include "ui/designer/matching/assignment_sheet_model.h"
#include "ui/designer/matching/matching_texts.h"
#include "ui/designer/matching/measured_batch.h"
#include "ui/designer/palette_colours.h"
#include "ui/designer/results/compact_header_view.h"
#include "ui/designer/results/plain_text_delegate.h"
#include "ui/designer/results/table_fit.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace stepatt {

namespace {

// Shows the document's assignment as a table, below a line for staleness and a summary. Each
// change of the measured batch runs showAssignment, which hands the assignment to the model, fits
// the columns and renews both texts. Fitting needs a visible view, so m_unfitted remembers a fit
// that is due until showEvent can carry it out.
QTableView* createSheetView() {
    auto* view = new QTableView;
    view->setObjectName(QStringLiteral("assignmentSheet"));
    view->setHorizontalHeader(new CompactHeaderView(view));
    view->setItemDelegate(new PlainTextDelegate(view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab moves the focus on to the next widget instead of from cell to cell.
    view->setTabKeyNavigation(false);
    view->setWordWrap(false); // a label is one line, as in the measured parts
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    // The user can drag the widths, so they are fitted only when the sheet changes or a label is
    // cut short.
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    return view;
}

QLabel* wrappedLabel(const QString& name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

AssignmentPanel::AssignmentPanel(const DesignDocument& document, QWidget* parent)
    : QWidget(parent), m_document(document), m_model(new AssignmentSheetModel(this)),
      m_view(createSheetView()), m_stale(wrappedLabel(QStringLiteral("assignmentStale"))),
      m_summary(wrappedLabel(QStringLiteral("assignmentSummary"))) {
    m_model->setLocale(locale());
    m_view->setModel(m_model);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_stale);
    layout->addWidget(m_summary);
    layout->addWidget(m_view, 1);
    connect(m_document.measuredBatch(), &MeasuredBatch::changed, this,
            &AssignmentPanel::showAssignment);
    applyPalette();
    // The signal tells of later changes only; this first call shows what the batch already holds.
    showAssignment();
}

QString AssignmentPanel::summary() const {
    return m_summary->text();
}

QString AssignmentPanel::staleNote() const {
    return m_stale->text();
}

void AssignmentPanel::showAssignment() {
    const MeasuredBatch& batch = *m_document.measuredBatch();
    // Compared before setAssignment, after which the two would be equal. When only the staleness
    // has changed, this is false and the user's column widths stay.
    const bool reshaped = m_model->assignment() != batch.assignment();
    m_model->setAssignment(batch.state().assignment);
    // Kept set while the panel is hidden, so a later update with the same assignment does not
    // cancel a fit still due.
    m_unfitted = m_unfitted || reshaped;
    fitColumns();
    const MadeAssignment* made = batch.assignment();
    m_stale->setText(batch.staleness());
    m_stale->setVisible(batch.isStale());
    // The model has already been given the empty assignment, so the table is cleared as well.
    if (made == nullptr) {
        m_summary->setText(tr("Nothing assigned yet: type the measured parts into their tab, "
                              "paste or load them, and assign them."));
        return;
    }
    // The random parts' figure is that of the design on screen.
    const bool sameDesign = made->design == m_document.design();
    // The document's analysis belongs to its present design. If the assignment was made for
    // another one, the summary gets no random figure rather than one that cannot be compared.
    const std::optional<long double> random =
        sameDesign ? m_document.analysis().summary.worstMatchDb : std::nullopt;
    m_summary->setText(assignmentSummary(*made, random, locale()));
}

// Only a table on screen knows the width its columns have to share.
void AssignmentPanel::fitColumns() {
    if (m_unfitted && isVisible()) {
        fitColumnsWithin(*m_view, AssignmentSheetModel::Label);
        m_unfitted = false;
    }
}

void AssignmentPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The widget already counts as visible when its show event arrives, so a fit put off while it
    // was hidden runs here.
    fitColumns();
}

// Labels cut short to fit a narrower view show whole again once the view has the room.
void AssignmentPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Widths under which the label column is whole are left alone, so resizing does not undo what
    // the user has dragged.
    if (isCutShort(*m_view, AssignmentSheetModel::Label)) {
        m_unfitted = true;
        fitColumns();
    }
}

void AssignmentPanel::applyPalette() {
    m_model->setPalette(palette());
    // Starts from the label's own palette and replaces the text colour alone. This changes the
    // label's palette and not the panel's, so changeEvent does not call back into here.
    QPalette stale = m_stale->palette();
    stale.setColor(QPalette::WindowText, problemTextColour(palette()));
    m_stale->setPalette(stale);
}

void AssignmentPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyPalette();
    }
}

} // namespace stepatt
