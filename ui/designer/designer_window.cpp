// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/designer_window.h"

#include "ui/designer/charts/design_chart.h"
#include "ui/designer/charts/match_chart.h"
#include "ui/designer/document/design_document.h"
#include "ui/designer/files/build_exports.h"
#include "ui/designer/form/design_form.h"
#include "ui/designer/matching/assignment_panel.h"
#include "ui/designer/matching/matching_view.h"
#include "ui/designer/matching/measured_batch.h"
#include "ui/designer/matching/measured_parts_panel.h"
#include "ui/designer/printing/check_sheet_printing.h"
#include "ui/designer/printing/design_printing.h"
#include "ui/designer/results/bill_of_materials_model.h"
#include "ui/designer/results/compact_header_view.h"
#include "ui/designer/results/design_table_model.h"
#include "ui/designer/results/design_texts.h"
#include "ui/designer/results/plain_text_delegate.h"
#include "ui/designer/results/section_table_model.h"
#include "ui/designer/results/table_text.h"
#include "ui/file_names.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QUndoStack>
#include <QVBoxLayout>

namespace stepatt {

namespace {

// Builds the designer's main window and carries designs between the form's fields, the document
// and the views of the results. A valid change in the form goes to the document through
// formChanged; the document answers with analysisChanged, and showAnalysis then fills the tables,
// chart, bill and summary. In the other direction the document's designChanged puts an undone,
// redone or opened design back into the fields. While a field is invalid the document keeps its
// last valid design, so saving and exporting first ask the form whether it holds one. Whatever
// would replace the design or close the window goes through maySafelyClose first.
const QString kFileFilter = QStringLiteral("Stepped attenuator designs (*.stepatt)");
const QString kFileSuffix = QStringLiteral("stepatt");
// For messages about something done. The message about an invalid field is shown without a time
// limit instead, and stays until the field is valid again.
constexpr int kStatusMessageMs = 5000;
constexpr int kSizingRows = 40;
constexpr int kRowMargins = 6; // of a table's row, above and below its text
// Fits a laptop's 1366 × 768 screen with the window's frame and a desktop panel.
constexpr QSize kDefaultSize(1340, 700);
constexpr int kChartMinimumHeight = 180;
constexpr int kResultsShare = 1000; // of the heights of the chart with the summary and the tables

// The height of a table's row of `lines` lines of text.
int rowHeight(const QTableView& view, int lines) {
    // With a font 16 pixels high, one line gives 22 pixels and three lines give 54.
    return view.fontMetrics().height() * lines + kRowMargins;
}

// Sets up what the tables have in common. The caller sets the model afterwards, and only then the
// column to sort by.
QTableView* createTableView(QWidget* parent) {
    auto* view = new QTableView(parent);
    // Replaced before anything else is set, because the settings below go to whichever header the
    // view has at that moment.
    view->setHorizontalHeader(new CompactHeaderView(view));
    // A view does not own its delegate, so the view is made its parent to have it deleted along.
    view->setItemDelegate(new PlainTextDelegate(view));
    view->setSortingEnabled(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAlternatingRowColors(false); // the size colours stand on the plain base
    // Tab leaves the table for the next field; the arrow keys move within it.
    view->setTabKeyNavigation(false);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(rowHeight(*view, 1));
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Sizing a column to its contents looks at this many rows, not at all 1000 of a long chain.
    view->horizontalHeader()->setResizeContentsPrecision(kSizingRows);
    return view;
}

} // namespace

// The order of these calls matters. The document comes first because the widgets and actions are
// given it; the actions need the chart, and the menus need the actions and the matching view. The
// session comes last, when the connections are in place, so that the form and the results hear of
// the design it loads.
DesignerWindow::DesignerWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("designer"));
    m_document = new DesignDocument(this);
    createWidgets();
    createActions();
    createMenus();
    connectDocument();
    setTabOrders();
    restoreSession();
}

DesignerWindow::~DesignerWindow() = default;

void DesignerWindow::createWidgets() {
    auto* main = new QSplitter(Qt::Horizontal);
    // Widgets made without a parent here and below pass to the splitter, layout or tab widget they
    // are added to, which then deletes them.
    main->addWidget(createLeftColumn());
    main->addWidget(createResults());
    // Extra width goes to the results; the inputs keep theirs.
    main->setStretchFactor(1, 1);
    main->setCollapsible(0, false);
    setCentralWidget(main);
    resize(kDefaultSize);
}

// The inputs.
QWidget* DesignerWindow::createLeftColumn() {
    m_form = new DesignForm;
    auto* inputsBox = new QGroupBox(tr("Design"));
    auto* inputsLayout = new QVBoxLayout(inputsBox);
    inputsLayout->addWidget(m_form);

    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(inputsBox);
    leftLayout->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(left);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The horizontal scroll bar is off, so fields wider than the column would be cut off with no
    // way to reach them. The minimum follows the content's own size hint for that reason.
    scroll->setMinimumWidth(left->sizeHint().width() + 20);
    return scroll;
}

// The order list with its caption, and whether the builder buys extra resistors to match.
QWidget* DesignerWindow::createBillPage() {
    m_billModel = new BillOfMaterialsModel(this);
    auto* billSort = new QSortFilterProxyModel(this);
    billSort->setSourceModel(m_billModel);
    // Sorts by the model's sort role rather than by the text displayed.
    billSort->setSortRole(BillOfMaterialsModel::kSortRole);
    m_bill = createTableView(nullptr);
    m_bill->setObjectName(QStringLiteral("billOfMaterials"));
    m_bill->setModel(billSort);
    m_bill->sortByColumn(BillOfMaterialsModel::Value, Qt::AscendingOrder);
    m_billCaption = new QLabel;
    m_billCaption->setWordWrap(true);
    m_buyToMatch = new QCheckBox(tr("Buy extra to match the parts:"));
    m_buyToMatch->setObjectName(QStringLiteral("buyToMatch"));
    m_partsPerPart = new QSpinBox;
    m_partsPerPart->setObjectName(QStringLiteral("partsPerPart"));
    // Starts at 2 because 1 part for each needed means buying nothing extra, and the check box
    // says that.
    m_partsPerPart->setRange(2, design::kMaxPartsPerPart);
    // Range and value are set before the connections below, so building the page does not send a
    // number to the document.
    m_partsPerPart->setValue(design::kMatchingPartsPerPart);
    m_partsPerPart->setSuffix(tr(" for each needed"));
    m_partsPerPart->setEnabled(false);
    // One handler for both controls, as the number counts only while the box is ticked. With 5 in
    // the spin box, clearing the tick sends 1 to the document and ticking it again sends 5, since
    // the spin box keeps its value.
    const auto choose = [this] {
        m_partsPerPart->setEnabled(m_buyToMatch->isChecked());
        m_document->setPartsPerPart(m_buyToMatch->isChecked() ? m_partsPerPart->value() : 1);
    };
    connect(m_buyToMatch, &QCheckBox::toggled, this, choose);
    connect(m_partsPerPart, &QSpinBox::valueChanged, this, choose);
    // The bill follows the document and not the two controls, so it also hears of a number changed
    // from elsewhere.
    connect(m_document, &DesignDocument::partsPerPartChanged, m_billModel,
            &BillOfMaterialsModel::setPartsPerPart);
    auto* buying = new QHBoxLayout;
    buying->addWidget(m_buyToMatch);
    buying->addWidget(m_partsPerPart);
    buying->addStretch(1);
    auto* billPage = new QWidget;
    auto* billLayout = new QVBoxLayout(billPage);
    billLayout->addWidget(m_billCaption);
    billLayout->addLayout(buying);
    billLayout->addWidget(m_bill, 1);
    return billPage;
}

// The summary of what the inputs give, as wide as the results, so that every word of it shows
// whatever the kind.
QWidget* DesignerWindow::createSummary() {
    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setWordWrap(true);
    m_summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* summaryBox = new QGroupBox(tr("Summary"));
    auto* summaryLayout = new QVBoxLayout(summaryBox);
    summaryLayout->addWidget(m_summary);
    return summaryBox;
}

// The chart and the summary above; below them the positions and the bill of materials, a tab
// each.
QWidget* DesignerWindow::createResults() {
    m_chart = new DesignChart;
    m_chart->setObjectName(QStringLiteral("chart"));
    m_chart->setMinimumHeight(kChartMinimumHeight);

    m_tableModel = new DesignTableModel(this);
    // Kept as a member, unlike the proxies of the other tables, because shownPosition has to map a
    // row on screen back to a row of the analysis.
    m_sortedTable = new QSortFilterProxyModel(this);
    m_sortedTable->setSourceModel(m_tableModel);
    m_sortedTable->setSortRole(DesignTableModel::kSortRole);
    m_table = createTableView(nullptr);
    m_table->setObjectName(QStringLiteral("positions"));
    m_table->setModel(m_sortedTable);
    m_table->sortByColumn(0, Qt::AscendingOrder); // the position, every table's first column
    // Figures keep to their width, next to the rest of their row; only the bill's notes, free
    // text, take what is left of the table's width.
    m_table->horizontalHeader()->setStretchLastSection(false);

    m_sectionModel = new SectionTableModel(this);
    auto* sectionSort = new QSortFilterProxyModel(this);
    sectionSort->setSourceModel(m_sectionModel);
    sectionSort->setSortRole(SectionTableModel::kSortRole);
    m_sections = createTableView(nullptr);
    m_sections->setObjectName(QStringLiteral("sections"));
    m_sections->setModel(sectionSort);
    m_sections->sortByColumn(SectionTableModel::Section, Qt::AscendingOrder);
    m_sections->horizontalHeader()->setStretchLastSection(false);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("results"));
    m_tabs->setDocumentMode(true);
    // Its tab bar takes the focus, at its own place in the chain: the tab widget, as the bar's
    // proxy, would take it a second time after the tables.
    m_tabs->setFocusProxy(nullptr);
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_tabs->tabBar()->setFocusPolicy(Qt::TabFocus);
    m_tabs->addTab(m_table, tr("Positions"));
    m_tabs->addTab(m_sections, tr("Sections"));
    m_tabs->addTab(createBillPage(), tr("Bill of materials"));
    // Hidden until showTables finds sections to show. Tabs are addressed through indexOf, so their
    // order can change without touching this.
    m_tabs->setTabVisible(m_tabs->indexOf(m_sections), false);

    m_charts = new QStackedWidget;
    m_charts->addWidget(m_chart);
    // Needs both m_tabs and m_charts, to which it adds its pages.
    addMatchingTabs();

    auto* top = new QWidget;
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(m_charts, 1);
    // Outside the stack of charts, so the summary stays in view when the chart of the mismatch
    // takes the place of the design's.
    topLayout->addWidget(createSummary());
    auto* results = new QSplitter(Qt::Vertical);
    results->addWidget(top);
    results->addWidget(m_tabs);
    // The stretch factors share out later changes of height in the same ratio as the first sizes:
    // 9 of 20 parts, or 45 %, for the upper half.
    results->setStretchFactor(0, 9);
    results->setStretchFactor(1, 11);
    // Nine twentieths of the height for the chart and the summary from the start: the table
    // would take all it can.
    results->setSizes({9 * kResultsShare, 11 * kResultsShare});
    results->setCollapsible(0, false);
    results->setCollapsible(1, false);
    return results;
}

// The measured parts and their assignment, a tab each, with the chart of the mismatch above
// them while either is open.
void DesignerWindow::addMatchingTabs() {
    m_matching = new MatchingView(*m_document, this);
    QWidget* parts = m_matching->partsPanel();
    QWidget* assignment = m_matching->assignmentPanel();
    m_tabs->addTab(parts, tr("Measured parts"));
    m_tabs->addTab(assignment, tr("Assignment"));
    m_charts->addWidget(m_matching->chart());
    // The two pages are captured as pointers, so the test for a matching tab does not depend on
    // where the tabs stand.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this, parts, assignment] {
        const QWidget* page = m_tabs->currentWidget();
        const bool matching = page == parts || page == assignment;
        m_charts->setCurrentWidget(matching ? static_cast<QWidget*>(m_matching->chart())
                                            : static_cast<QWidget*>(m_chart));
    });
    // Turning to the assignment also fires currentChanged above, which brings up the matching
    // chart.
    connect(m_matching, &MatchingView::assignmentMade, this,
            [this, assignment] { m_tabs->setCurrentWidget(assignment); });
    connect(m_matching, &MatchingView::statusMessage, this, &DesignerWindow::showStatus);
}

void DesignerWindow::createActions() {
    // Makes an action with a standard shortcut. The slot may be a member function or a lambda, and
    // the window as context ends the connection when it is destroyed.
    const auto action = [this](const QString& text, QKeySequence::StandardKey key, auto slot) {
        auto* created = new QAction(text, this);
        created->setShortcut(key);
        connect(created, &QAction::triggered, this, slot);
        return created;
    };
    m_newAction = action(tr("&New"), QKeySequence::New, &DesignerWindow::newDesign);
    m_openAction = action(tr("&Open…"), QKeySequence::Open, &DesignerWindow::openWithDialog);
    m_saveAction = action(tr("&Save"), QKeySequence::Save, [this] { save(); });
    m_saveAsAction = action(tr("Save &As…"), QKeySequence::SaveAs, [this] { saveAsWithDialog(); });
    // The exports have no standard key and so are made without the helper; the lambda carries the
    // format that triggered cannot.
    m_exportCsvAction = new QAction(tr("Export &CSV…"), this);
    connect(m_exportCsvAction, &QAction::triggered, this,
            [this] { exportWithDialog(ExportFormat::Csv); });
    m_exportJsonAction = new QAction(tr("Export &JSON…"), this);
    connect(m_exportJsonAction, &QAction::triggered, this,
            [this] { exportWithDialog(ExportFormat::Json); });
    m_exportBillAction = new QAction(tr("Export &Bill of Materials…"), this);
    connect(m_exportBillAction, &QAction::triggered, this, &DesignerWindow::exportBillWithDialog);
    // The undo stack makes these two actions itself and keeps their text and enabled state in step
    // with what can be undone or redone.
    m_undoAction = m_document->undoStack()->createUndoAction(this, tr("&Undo"));
    // Takes all the platform's key sequences for undo, where the helper above sets only the first.
    m_undoAction->setShortcuts(QKeySequence::Undo);
    m_redoAction = m_document->undoStack()->createRedoAction(this, tr("&Redo"));
    m_redoAction->setShortcuts(QKeySequence::Redo);
    m_copyAction = action(tr("&Copy Table"), QKeySequence::Copy, &DesignerWindow::copyTable);
    m_closeAction = action(tr("&Close"), QKeySequence::Close, &QWidget::close);
    m_resetChartAction = new QAction(tr("&Reset Chart View"), this);
    connect(m_resetChartAction, &QAction::triggered, m_chart, &DesignChart::resetView);
    m_printing = new DesignPrinting(*m_document, this);
    // Passed as a function, so the position is looked up when it is asked for and not fixed at the
    // time the window is built.
    m_buildExports = new BuildExports(*m_document, this, [this] { return shownPosition(); });
    connect(m_buildExports, &BuildExports::exported, this,
            [this](const QString& path) { showStatus(tr("Exported to %1").arg(shownText(path))); });
    m_checkSheet = new CheckSheetPrinting(*m_document, this);
    connect(m_printing, &DesignPrinting::pdfExported, this,
            [this](const QString& path) { showStatus(tr("Exported to %1").arg(shownText(path))); });
}

void DesignerWindow::createMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    // Menus hide tooltips by default, and updateExportActions puts the reason for a disabled
    // export there.
    file->setToolTipsVisible(true);
    file->addAction(m_newAction);
    file->addAction(m_openAction);
    m_recentMenu = file->addMenu(tr("Open &Recent"));
    m_recentMenu->setObjectName(QStringLiteral("recentFiles"));
    // Filled afresh each time it opens, so changes to the list need not be passed on to the menu.
    connect(m_recentMenu, &QMenu::aboutToShow, this, &DesignerWindow::fillRecentMenu);
    file->addAction(m_saveAction);
    file->addAction(m_saveAsAction);
    file->addSeparator();
    file->addAction(m_exportCsvAction);
    file->addAction(m_exportJsonAction);
    file->addAction(m_exportBillAction);
    file->addAction(m_buildExports->firmwareHeaderAction());
    file->addAction(m_buildExports->firmwareCsvAction());
    file->addAction(m_buildExports->spiceAction());
    file->addAction(m_printing->exportPdfAction());
    file->addSeparator();
    file->addAction(m_printing->printAction());
    file->addAction(m_checkSheet->printAction());
    file->addSeparator();
    file->addAction(m_matching->loadAction());
    file->addAction(m_matching->exportSheetAction());
    file->addAction(m_matching->printSheetAction());
    file->addSeparator();
    file->addAction(m_closeAction);
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->addAction(m_undoAction);
    edit->addAction(m_redoAction);
    edit->addSeparator();
    edit->addAction(m_copyAction);
    edit->addSeparator();
    edit->addAction(m_matching->pasteAction());
    edit->addAction(m_matching->meterAction());
    edit->addAction(m_matching->assignAction());
    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->addAction(m_resetChartAction);
    // Filled once now as well, so the submenu has entries before it is first opened.
    fillRecentMenu();
}

void DesignerWindow::connectDocument() {
    connect(m_form, &DesignForm::designChanged, this, &DesignerWindow::formChanged);
    // The form knows when the user is done with a field; the document then ends the undo step it
    // was collecting.
    connect(m_form, &DesignForm::editStepEnded, m_document, &DesignDocument::closeEditStep);
    connect(m_form, &DesignForm::validityChanged, this, [this](bool valid) {
        if (!valid) {
            statusBar()->showMessage(tr("Not computed: a field holds an invalid value, so the "
                                        "last valid design stays on screen"));
        } else {
            statusBar()->clearMessage();
        }
        // Done in both cases: an invalid field forbids exports and counts as an unsaved change,
        // and a field made valid again lifts both.
        updateExportActions();
        updateTitle();
    });
    connect(m_form, &DesignForm::edited, this, &DesignerWindow::updateTitle);
    // An undo, a redo or a design opened: the fields show it.
    connect(m_document, &DesignDocument::designChanged, this, [this](const design::Design& shown) {
        // A change that began in the form finds the same design there, and the fields are left
        // alone; without this test each edit would be written back into the field being typed in.
        // A form with an invalid field has no design and is always filled.
        if (!m_form->design() || !(*m_form->design() == shown)) {
            m_form->setDesign(shown);
        }
    });
    connect(m_document, &DesignDocument::analysisChanged, this, &DesignerWindow::showAnalysis);
    connect(m_document, &DesignDocument::modifiedChanged, this, &DesignerWindow::updateTitle);
    connect(m_document, &DesignDocument::filePathChanged, this, &DesignerWindow::updateTitle);
}

// The fields top to bottom, then the tab bar and the table it shows.
void DesignerWindow::setTabOrders() {
    QWidget::setTabOrder(m_form->inputs().last(), m_tabs->tabBar());
    QWidget::setTabOrder(m_tabs->tabBar(), m_table);
    QWidget::setTabOrder(m_table, m_sections);
    QWidget::setTabOrder(m_sections, m_bill);
    QWidget::setTabOrder(m_bill, m_buyToMatch);
    QWidget::setTabOrder(m_buyToMatch, m_partsPerPart);
}

void DesignerWindow::restoreSession() {
    // Comes after the default size was set, so a stored geometry takes its place.
    restoreGeometry(m_settings.windowGeometry());
    const DesignerSettings::RestoredSession restored = m_settings.restoreSession();
    if (const auto& session = restored.session) {
        // The edited and the saved state are handed over separately, so changes that were unsaved
        // when the session was stored are still unsaved now.
        m_document->load(session->design, session->savedDesign, session->filePath,
                         session->matching, session->savedMatching);
    } else {
        // With no session, the default design serves as both the current and the saved state,
        // under no file name.
        m_document->load(design::Design{}, design::Design{}, QString());
    }
    if (!restored.problem.isEmpty()) {
        // Shown after the load, because a validityChanged from the form clears the status bar. It
        // has no time limit.
        statusBar()->showMessage(
            tr("The last session could not be restored: %1").arg(restored.problem));
    }
    updateTitle();
}

// Stores the window's geometry and the design with its measured parts. With `discardChanges`, or
// when the fields hold no valid design, the saved state is stored as the current one too.
void DesignerWindow::storeSession(bool discardChanges) {
    m_settings.storeWindowGeometry(saveGeometry());
    const bool shown = m_form->design().has_value();
    const bool saved = discardChanges || !shown;
    const design::Design& current = saved ? m_document->savedDesign() : m_document->design();
    // Design and measured parts are chosen by the same condition, so the session cannot pair an
    // edited design with the saved parts or the other way round.
    const matching::MatchingRecord matching =
        saved ? m_document->savedMatching() : m_document->measuredBatch()->record();
    m_settings.storeSession({current, m_document->filePath(), m_document->savedDesign(), matching,
                             m_document->savedMatching()});
}

// A valid design in the fields: the user's change of `field`, or the form given a design.
void DesignerWindow::formChanged(const design::Design& design, const QString& field) {
    // An empty field name means that the form was given a whole design, so there is no single
    // field to which the change belongs.
    if (field.isEmpty()) {
        m_document->replaceDesign(design);
        return;
    }
    m_document->edit(design, field);
}

void DesignerWindow::showAnalysis(bool complete) {
    const design::DesignAnalysis& analysis = m_document->analysis();
    showTables(analysis);
    m_chart->setAnalysis(analysis);
    // Captions and column widths are renewed only when the model reports a change; otherwise
    // widths the user has set by hand stay as they are.
    if (m_billModel->setAnalysis(analysis)) {
        const QString switchCaption = m_billModel->switchCaption();
        m_billCaption->setText(switchCaption.isEmpty()
                                   ? m_billModel->caption()
                                   : m_billModel->caption() + QLatin1Char('\n') + switchCaption);
        m_bill->resizeColumnsToContents();
    }
    // Written anew each time, as a Monte Carlo that comes in later changes the summary without
    // changing the tables' shape.
    m_summary->setText(summaryText(analysis, m_document->matchingProblem(), locale()));
    updateExportActions();
    updateTitle();
    emit analysisShown(complete);
}

// The positions, or a relay's codes and sections. Columns are sized to their contents when
// they change, when a part that cannot be bought has its mark, which its column must make
// room for, and when two-part values come or go: their rows are three lines tall, a pair
// written out as a sum, so that its column is as narrow as its longest line.
void DesignerWindow::showTables(const design::DesignAnalysis& analysis) {
    // A reference to the analysis the model still holds, not a copy. All comparisons with it must
    // be made before setAnalysis below, after which it would show the new one.
    const design::DesignAnalysis& shown = m_tableModel->analysis();
    const int linesBefore = m_tableModel->linesPerRow();
    const bool sectionsBefore = m_sectionModel->rowCount() > 0;
    // For example, going from 24 to 25 positions resizes the columns, while a changed total
    // resistance with the same 24 rows leaves the widths alone.
    bool reshaped = shown.figures != analysis.figures ||
                    shown.rows.size() != analysis.rows.size() ||
                    shown.summary.unbuyable.empty() != analysis.summary.unbuyable.empty();
    m_tableModel->setAnalysis(analysis, m_document->matchingProblem());
    m_sectionModel->setAnalysis(analysis);
    // Can only be asked after the model has the new analysis, as the number of lines follows from
    // its contents.
    if (const int lines = m_tableModel->linesPerRow(); lines != linesBefore) {
        m_table->verticalHeader()->setDefaultSectionSize(rowHeight(*m_table, lines));
        reshaped = true;
    }
    if (reshaped) {
        m_table->resizeColumnsToContents();
    }
    // The kind may be absent, so it is tested before it is read; a kind that has sections still
    // needs at least one row for the tab to appear.
    const bool sections = analysis.kind && analysis.kind->extraTab == design::ExtraTab::Sections &&
                          m_sectionModel->rowCount() > 0;
    // Sections that were not there before are sized even if the positions kept their shape, since
    // their columns have not been fitted to any contents yet.
    if (sections && (reshaped || !sectionsBefore)) {
        m_sections->resizeColumnsToContents();
    }
    m_tabs->setTabVisible(m_tabs->indexOf(m_sections), sections);
    m_tabs->setTabText(m_tabs->indexOf(m_table),
                       analysis.positionName == "code" ? tr("Codes") : tr("Positions"));
}

bool DesignerWindow::isModified() const {
    // An invalid field counts as a change although the document does not know of it, so closing
    // the window asks before the typed text is lost.
    return !m_form->design() || m_document->isModified();
}

const QString& DesignerWindow::filePath() const {
    return m_document->filePath();
}

const design::DesignAnalysis& DesignerWindow::analysis() const {
    return m_document->analysis();
}

ToleranceRunner* DesignerWindow::toleranceRunner() const {
    return m_document->toleranceRunner();
}

void DesignerWindow::updateTitle() {
    const QString& path = m_document->filePath();
    const QString name = path.isEmpty() ? tr("Untitled") : shownText(QFileInfo(path).fileName());
    // Qt replaces [*] with its mark for unsaved changes while windowModified is set, and with
    // nothing otherwise.
    setWindowTitle(tr("%1[*] — Stepped Attenuator Designer").arg(name));
    setWindowFilePath(path);
    setWindowModified(isModified());
}

// Why the analysis on screen is not exported now; empty when it can be.
QString DesignerWindow::exportRefusal() const {
    // The form is asked first: with an invalid field the document still has its last valid design
    // and could export it, which would not be what the fields say.
    if (!m_form->design()) {
        return tr("The design is not exported: %1").arg(m_form->problems().join(QLatin1Char(' ')));
    }
    return m_document->exportRefusal();
}

// The exports say why they cannot be made before any file is asked for.
void DesignerWindow::updateExportActions() {
    const QString refusal = exportRefusal();
    for (QAction* exporting : {m_exportCsvAction, m_exportJsonAction}) {
        exporting->setEnabled(refusal.isEmpty());
        exporting->setStatusTip(refusal);
        // An export that is possible gets its own menu text as tooltip without the mnemonic's
        // ampersand: "Export &CSV…" gives "Export CSV…". text() returns a copy, so the action's
        // own text keeps it.
        exporting->setToolTip(refusal.isEmpty() ? exporting->text().remove(QLatin1Char('&'))
                                                : refusal);
    }
    // The bill has its own grounds for refusal, so it is judged apart from the CSV and JSON
    // exports; an invalid field stops all of them alike. The check sheet's print action follows
    // the bill.
    const QString billRefusal =
        m_form->design() ? billExportRefusal(m_document->analysis()) : refusal;
    m_exportBillAction->setEnabled(billRefusal.isEmpty());
    m_exportBillAction->setStatusTip(billRefusal);
    m_checkSheet->printAction()->setEnabled(billRefusal.isEmpty());
    m_checkSheet->printAction()->setStatusTip(billRefusal);
    // Told only of invalid fields, not of the refusal that applies to CSV and JSON.
    m_buildExports->update(m_form->design() ? QString() : refusal);
}

std::optional<std::size_t> DesignerWindow::shownPosition() const {
    const QModelIndex current = m_table->currentIndex();
    // The current row is counted in the order on screen and has to be mapped back. Sorted by
    // deviation, the top row may be row 17 of the analysis, and then it is that row's step which
    // is returned. With no current row the top one is taken.
    const QModelIndex source =
        m_sortedTable->mapToSource(m_sortedTable->index(current.isValid() ? current.row() : 0, 0));
    const std::vector<design::PositionRow>& rows = m_document->analysis().rows;
    // An empty table gives an invalid index. The second test keeps the index within the document's
    // rows even if the table still shows a longer, earlier analysis.
    if (!source.isValid() || static_cast<std::size_t>(source.row()) >= rows.size()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(rows[static_cast<std::size_t>(source.row())].step);
}

void DesignerWindow::newDesign() {
    if (!maySafelyClose()) {
        return;
    }
    m_document->load(design::Design{}, design::Design{}, QString());
}

// Does not ask about unsaved changes; callers do that first. The result tells the recent files
// menu whether to keep its entry.
bool DesignerWindow::openFile(const QString& path) {
    if (const QString problem = m_document->open(path); !problem.isEmpty()) {
        reportProblem(tr("Open Design"), problem);
        return false;
    }
    // The path is taken from the document after opening, so the list holds it as the document
    // keeps it.
    m_settings.addRecentFile(m_document->filePath());
    showStatus(tr("Opened %1").arg(shownText(m_document->filePath())));
    return true;
}

void DesignerWindow::openWithDialog() {
    // Asked before the file dialog, so a user who cancels here has not chosen a file for nothing.
    if (!maySafelyClose()) {
        return;
    }
    const QString& current = m_document->filePath();
    // An empty start lets the dialog open in the current working directory.
    const QString start = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    const QString path = QFileDialog::getOpenFileName(this, tr("Open Design"), start, kFileFilter);
    if (!path.isEmpty()) {
        openFile(path);
    }
}

bool DesignerWindow::saveTo(const QString& path) {
    // The document would save its last valid design without complaint, and the file would differ
    // from what the fields show.
    if (!m_form->design()) {
        reportProblem(
            tr("Save Design"),
            tr("The design is not saved: %1").arg(m_form->problems().join(QLatin1Char(' '))));
        return false;
    }
    if (const QString problem = m_document->saveTo(path); !problem.isEmpty()) {
        reportProblem(tr("Save Design"), problem);
        return false;
    }
    m_settings.addRecentFile(m_document->filePath());
    // Stored at once and not only on closing, so the session already names this file if the
    // program ends some other way.
    storeSession(false);
    updateTitle();
    showStatus(tr("Saved to %1").arg(shownText(m_document->filePath())));
    return true;
}

bool DesignerWindow::save() {
    if (m_document->filePath().isEmpty()) {
        // A cancelled dialog gives false, which maySafelyClose passes on, so the window stays open
        // and the changes are kept.
        return saveAsWithDialog();
    }
    return saveTo(m_document->filePath());
}

bool DesignerWindow::saveAsWithDialog() {
    // A dialog object rather than the static helper, because only this way can a default suffix be
    // set: "attenuator" becomes "attenuator.stepatt".
    QFileDialog dialog(this, tr("Save Design As"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(kFileFilter);
    dialog.setDefaultSuffix(kFileSuffix);
    if (!m_document->filePath().isEmpty()) {
        dialog.selectFile(m_document->filePath());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    return saveTo(dialog.selectedFiles().first());
}

bool DesignerWindow::exportTo(const QString& path, ExportFormat format) {
    // Asked here as well as before the dialog, since this can be called with a path and no dialog.
    // Nothing is written once there is a refusal.
    QString problem = exportRefusal();
    if (problem.isEmpty()) {
        problem = m_document->exportTo(path, format);
    }
    if (!problem.isEmpty()) {
        reportProblem(tr("Export"), problem);
        return false;
    }
    showStatus(tr("Exported to %1").arg(shownText(path)));
    return true;
}

bool DesignerWindow::exportBillTo(const QString& path) {
    // Only invalid fields are taken over from exportRefusal; the document's grounds against
    // exporting the analysis do not hold back the bill.
    QString problem = m_form->design() ? QString() : exportRefusal();
    if (problem.isEmpty()) {
        problem = m_document->exportBillTo(path);
    }
    if (!problem.isEmpty()) {
        reportProblem(tr("Export Bill of Materials"), problem);
        return false;
    }
    showStatus(tr("Exported to %1").arg(shownText(path)));
    return true;
}

// The file to export to, beside the design's file and named after it; empty when the user
// cancels.
QString DesignerWindow::askExportPath(const QString& title, const QString& filter,
                                      const QString& suffix) {
    QFileDialog dialog(this, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    if (const QString& designFile = m_document->filePath(); !designFile.isEmpty()) {
        const QFileInfo design(designFile);
        // For a design saved as studio.stepatt this proposes studio in the same folder, and the
        // default suffix completes it, for example to studio.csv.
        dialog.selectFile(design.dir().filePath(design.completeBaseName()));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().first();
}

void DesignerWindow::exportWithDialog(ExportFormat format) {
    // Refused before a file name is asked for.
    if (const QString refusal = exportRefusal(); !refusal.isEmpty()) {
        reportProblem(tr("Export"), refusal);
        return;
    }
    const bool csv = format == ExportFormat::Csv;
    const QString path = askExportPath(csv ? tr("Export CSV") : tr("Export JSON"),
                                       csv ? tr("CSV files (*.csv)") : tr("JSON files (*.json)"),
                                       csv ? QStringLiteral("csv") : QStringLiteral("json"));
    if (!path.isEmpty()) {
        exportTo(path, format);
    }
}

void DesignerWindow::exportBillWithDialog() {
    const QString path = askExportPath(tr("Export Bill of Materials"), tr("CSV files (*.csv)"),
                                       QStringLiteral("csv"));
    if (!path.isEmpty()) {
        exportBillTo(path);
    }
}

// True when the design may be replaced or the window closed: nothing was changed, the changes were
// saved, or the user gave them up. False on Cancel and on a save that failed or was cancelled.
bool DesignerWindow::maySafelyClose() {
    if (!isModified()) {
        return true;
    }
    const QString& path = m_document->filePath();
    const QMessageBox::StandardButton answer = QMessageBox::warning(
        this, tr("Unsaved Changes"),
        tr("The design %1 has changes that are not saved. Save them?")
            .arg(path.isEmpty() ? tr("Untitled") : shownText(QFileInfo(path).fileName())),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save) {
        return save();
    }
    if (answer == QMessageBox::Discard) {
        // The session is stored with the saved state, so the discarded changes do not come back at
        // the next start.
        storeSession(true);
        const matching::MatchingRecord savedMatching = m_document->savedMatching();
        // Returns document and fields to the saved state, so that isModified no longer holds and
        // the session which closeEvent stores afterwards has nothing of the discarded changes.
        m_document->load(m_document->savedDesign(), m_document->savedDesign(), path, savedMatching,
                         savedMatching);
        return true;
    }
    return false;
}

void DesignerWindow::closeEvent(QCloseEvent* event) {
    if (!maySafelyClose()) {
        event->ignore();
        return;
    }
    storeSession(false);
    event->accept();
    // Last of all, when the session is already stored.
    if (m_endsProgram) {
        QCoreApplication::quit();
    }
}

QString DesignerWindow::tableText() const {
    // The sections are taken only while their tab is in front; with any other tab open it is the
    // positions.
    const QTableView* shown = m_tabs->currentWidget() == m_sections ? m_sections : m_table;
    // The view's model is the sorting proxy, so the text has the order on screen. The namespace is
    // needed because this method hides the free function of the same name.
    return stepatt::tableText(*shown->model());
}

void DesignerWindow::copyTable() {
    QApplication::clipboard()->setText(tableText());
    showStatus(tr("The table is on the clipboard"));
}

void DesignerWindow::fillRecentMenu() {
    // Also deletes the actions of the previous filling, which belong to the menu.
    m_recentMenu->clear();
    const QStringList files = m_settings.recentFiles();
    for (const QString& path : files) {
        QAction* entry = m_recentMenu->addAction(shownText(QFileInfo(path).fileName()));
        entry->setToolTip(shownText(path));
        entry->setData(path);
        // The path is captured by value, as the list it comes from is gone by the time the entry
        // is chosen.
        connect(entry, &QAction::triggered, this, [this, path] {
            if (!maySafelyClose()) {
                return;
            }
            if (!openFile(path)) {
                // A file that cannot be opened leaves the list; an entry stays if the user only
                // cancels the question about unsaved changes.
                m_settings.removeRecentFile(path);
            }
        });
    }
    if (!files.isEmpty()) {
        m_recentMenu->addSeparator();
    }
    QAction* clear = m_recentMenu->addAction(tr("Clear Menu"));
    clear->setEnabled(!files.isEmpty());
    // Clears the stored list alone; the menu shows it the next time it opens.
    connect(clear, &QAction::triggered, this, [this] { m_settings.clearRecentFiles(); });
    m_recentMenu->setEnabled(true);
}

void DesignerWindow::reportProblem(const QString& title, const QString& message) {
    QMessageBox::warning(this, title, message);
}

void DesignerWindow::showStatus(const QString& message) {
    statusBar()->showMessage(message, kStatusMessageMs);
}

void DesignerWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The event can arrive before the widgets are built, hence the test. The models are no widgets
    // and inherit no palette, so without this their cells would keep the colours of the old one.
    if (event->type() == QEvent::PaletteChange && m_tableModel) {
        m_tableModel->setPalette(palette());
        m_sectionModel->setPalette(palette());
        m_billModel->setPalette(palette());
    }
}

} // namespace stepatt
