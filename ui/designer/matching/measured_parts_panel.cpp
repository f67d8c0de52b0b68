// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/matching/measured_parts_panel.h"

#include "ui/designer/matching/matching_texts.h"
#include "ui/designer/matching/measured_batch.h"
#include "ui/designer/matching/measured_parts_model.h"
#include "ui/designer/matching/measured_parts_view.h"
#include "ui/designer/palette_colours.h"
#include "ui/designer/results/table_fit.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace stepatt {

namespace {

// Puts the parts table beside a fixed-width column of controls and texts, and keeps both in step
// with the batch. The batch's changed signal runs showBatch, which refits the columns and rewrites
// the channels, caption and status; stateChanged only clears the last problem. Column widths can
// be worked out only on screen, so fitColumns notes in m_unfitted that a fit is due, and showEvent
// or a later change carries it out.
constexpr int kSideWidth = 250;
// The header looks at about this many rows when it sizes a column to its contents, so a long list
// is not measured whole.
constexpr int kSizingRows = 40;

// Made without a parent; the layout it is added to hands it to the side widget.
QLabel* wrappedLabel(const QString& name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

MeasuredPartsPanel::MeasuredPartsPanel(MeasuredBatch& batch, const QList<QAction*>& actions,
                                       QWidget* parent)
    : QWidget(parent), m_batch(batch), m_model(new MeasuredPartsModel(batch, this)),
      m_view(new MeasuredPartsView) {
    m_model->setLocale(locale());
    m_view->setObjectName(QStringLiteral("measuredParts"));
    m_view->setPartsModel(m_model);
    m_view->horizontalHeader()->setResizeContentsPrecision(kSizingRows);
    // The panel is not visible yet, so this only records the count and leaves the fit due for
    // showEvent.
    fitColumns();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_view, 1);
    // createSide creates the channels field and the labels, so it has to come before the
    // connections to m_problem and before applyPalette and showBatch.
    layout->addWidget(createSide(actions));
    connect(m_view, &MeasuredPartsView::pasteRequested, this, &MeasuredPartsPanel::pasteRequested);
    connect(m_model, &MeasuredPartsModel::refused, this, &MeasuredPartsPanel::showProblem);
    connect(&m_batch, &MeasuredBatch::changed, this, &MeasuredPartsPanel::showBatch);
    // A change taken clears the problem of the one before.
    connect(&m_batch, &MeasuredBatch::stateChanged, m_problem, &QLabel::clear);
    applyPalette();
    showBatch();
}

QWidget* MeasuredPartsPanel::createSide(const QList<QAction*>& actions) {
    m_channels = new QComboBox;
    m_channels->setObjectName(QStringLiteral("channels"));
    // The item data is the channel count itself, which the handler below reads and showBatch
    // searches for, so the order of the items does not matter.
    m_channels->addItem(tr("2, stereo"), 2);
    m_channels->addItem(tr("4, balanced stereo"), 4);
    m_channels->setAccessibleName(tr("Channels"));
    // activated is emitted only for a choice by the user, so the index set in showBatch does not
    // come back as another change of the batch.
    connect(m_channels, &QComboBox::activated, this,
            [this](int index) { m_batch.setChannels(m_channels->itemData(index).toInt()); });
    auto* channelsRow = new QHBoxLayout;
    channelsRow->addWidget(new QLabel(tr("Channels")));
    channelsRow->addWidget(m_channels, 1);

    auto* side = new QWidget;
    side->setFixedWidth(kSideWidth);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(channelsRow);
    for (QAction* action : actions) {
        auto* button = new QToolButton;
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(button);
    }
    m_caption = wrappedLabel(QStringLiteral("measuredCaption"));
    m_status = wrappedLabel(QStringLiteral("assignStatus"));
    m_problem = wrappedLabel(QStringLiteral("measuredProblem"));
    layout->addWidget(m_caption);
    layout->addWidget(m_status);
    layout->addWidget(m_problem);
    layout->addStretch(1);
    return side;
}

QString MeasuredPartsPanel::problem() const {
    return m_problem->text();
}

QString MeasuredPartsPanel::assignStatus() const {
    return m_status->text();
}

void MeasuredPartsPanel::showProblem(const QString& message) {
    m_problem->setText(message);
}

// The columns fit what they hold once the list is loaded, pasted or begun; a part typed in
// or read from the meter leaves them as they are, unless one of its figures is cut short.
void MeasuredPartsPanel::fitColumns() {
    // The difference is taken larger minus smaller, as the counts are unsigned. Going from 12 to
    // 13 parts leaves the widths alone; going from 12 to 40 calls for a fit, and so does the first
    // part of an empty list.
    const std::size_t count = m_batch.parts().size();
    const std::size_t change =
        count > m_fittedCount ? count - m_fittedCount : m_fittedCount - count;
    if (m_fittedCount == 0 || change > 1 || count == 0) {
        m_unfitted = true;
    }
    for (const int figure :
         {MeasuredPartsModel::Nominal, MeasuredPartsModel::Measured, MeasuredPartsModel::Off}) {
        // Once a fit is due the other figures need no measuring, and a hidden table is not
        // measured at all.
        m_unfitted = m_unfitted || (isVisible() && isCutShort(*m_view, figure));
    }
    // Updated even if no fit follows, because m_unfitted remembers the fit that is still owed.
    m_fittedCount = count;
    // Only a table on screen knows the width its columns have to share.
    if (m_unfitted && isVisible()) {
        fitColumnsWithin(*m_view, MeasuredPartsModel::Label);
        m_unfitted = false;
    }
}

void MeasuredPartsPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The widget counts as visible by now, so a fit put off while the tab was hidden is made here.
    fitColumns();
}

// Labels cut short to fit a narrower view show whole again once the view has the room.
void MeasuredPartsPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isCutShort(*m_view, MeasuredPartsModel::Label)) {
        // A resize changes neither the count nor the figures, so fitColumns would see no reason to
        // act unless the flag is raised first.
        m_unfitted = true;
        fitColumns();
    }
}

void MeasuredPartsPanel::showBatch() {
    fitColumns();
    // findData gives -1 for a count the field does not offer, and the field then shows no choice.
    const int channels = m_channels->findData(m_batch.channels());
    if (channels != m_channels->currentIndex()) {
        m_channels->setCurrentIndex(channels);
    }
    m_caption->setText(measuredListCaption(m_batch));
    const QString& refusal = m_batch.assignRefusal();
    m_status->setText(refusal.isEmpty() ? tr("Ready to assign.") : refusal);
}

void MeasuredPartsPanel::applyPalette() {
    // A model receives no palette events of its own, so the panel passes its palette on.
    m_model->setPalette(palette());
    QPalette problem = m_problem->palette();
    problem.setColor(QPalette::WindowText, problemTextColour(palette()));
    // Only the label's palette is set, so the panel gets no PaletteChange from this and
    // applyPalette does not call itself again.
    m_problem->setPalette(problem);
}

void MeasuredPartsPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The problem colour was set on the label explicitly and would not follow a new theme by
    // itself, so it is derived again from the new palette.
    if (event->type() == QEvent::PaletteChange) {
        applyPalette();
    }
}

} // namespace stepatt
