// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/designer_window.h"

#include "calc/design/bill_of_materials.h"
#include "ui/designer/bill_of_materials_model.h"
#include "ui/designer/design_chart.h"
#include "ui/designer/design_files.h"
#include "ui/designer/design_form.h"
#include "ui/designer/design_printing.h"
#include "ui/designer/design_table_model.h"
#include "ui/designer/design_texts.h"
#include "ui/designer/plain_text_delegate.h"
#include "ui/designer/table_text.h"
#include "ui/designer/tolerance_runner.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace stepatt {

namespace {

const QString kFileFilter = QStringLiteral("Stepped attenuator designs (*.stepatt)");
const QString kFileSuffix = QStringLiteral("stepatt");
constexpr int kStatusMessageMs = 5000;
constexpr int kSizingRows = 40;

QTableView* createTableView(QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setItemDelegate(new PlainTextDelegate(view));
    view->setSortingEnabled(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAlternatingRowColors(false); // the size colours stand on the plain base
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setStretchLastSection(true);
    // Sizing a column to its contents looks at this many rows, not at all 1000 of a long chain.
    view->horizontalHeader()->setResizeContentsPrecision(kSizingRows);
    return view;
}

} // namespace

DesignerWindow::DesignerWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("designer"));
    m_runner = new ToleranceRunner(this);
    connect(m_runner, &ToleranceRunner::finished, this, &DesignerWindow::matchingArrived);
    connect(m_runner, &ToleranceRunner::failed, this, &DesignerWindow::matchingFailed);
    createWidgets();
    createActions();
    createMenus();
    connect(m_form, &DesignForm::designChanged, this, &DesignerWindow::designChanged);
    connect(m_form, &DesignForm::validityChanged, this, [this](bool valid) {
        if (!valid) {
            statusBar()->showMessage(tr("Not computed: a field holds an invalid value, so the "
                                        "last valid design stays on screen"));
        } else {
            statusBar()->clearMessage();
        }
        updateTitle();
    });
    connect(m_form, &DesignForm::edited, this, &DesignerWindow::updateTitle);
    restoreSession();
}

DesignerWindow::~DesignerWindow() = default;

void DesignerWindow::createWidgets() {
    m_form = new DesignForm;
    m_billModel = new BillOfMaterialsModel(this);
    m_bill = createTableView(nullptr);
    m_bill->setObjectName(QStringLiteral("billOfMaterials"));
    auto* billSort = new QSortFilterProxyModel(this);
    billSort->setSourceModel(m_billModel);
    billSort->setSortRole(BillOfMaterialsModel::kSortRole);
    m_bill->setModel(billSort);
    m_bill->sortByColumn(BillOfMaterialsModel::Value, Qt::AscendingOrder);
    m_billCaption = new QLabel;
    m_billCaption->setWordWrap(true);

    auto* billBox = new QGroupBox(tr("Bill of materials"));
    auto* billLayout = new QVBoxLayout(billBox);
    billLayout->addWidget(m_billCaption);
    billLayout->addWidget(m_bill, 1);

    auto* inputsBox = new QGroupBox(tr("Design"));
    auto* inputsLayout = new QVBoxLayout(inputsBox);
    inputsLayout->addWidget(m_form);

    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(inputsBox);
    leftLayout->addWidget(billBox, 1);
    auto* leftScroll = new QScrollArea;
    leftScroll->setWidget(left);
    leftScroll->setWidgetResizable(true);
    leftScroll->setFrameShape(QFrame::NoFrame);
    leftScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    leftScroll->setMinimumWidth(left->sizeHint().width() + 20);

    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_chart = new DesignChart;
    m_chart->setObjectName(QStringLiteral("chart"));
    m_chart->setMinimumHeight(180);
    m_tableModel = new DesignTableModel(this);
    m_sortedTable = new QSortFilterProxyModel(this);
    m_sortedTable->setSourceModel(m_tableModel);
    m_sortedTable->setSortRole(DesignTableModel::kSortRole);
    m_table = createTableView(nullptr);
    m_table->setObjectName(QStringLiteral("positions"));
    m_table->setModel(m_sortedTable);
    m_table->sortByColumn(DesignTableModel::Position, Qt::AscendingOrder);

    auto* results = new QSplitter(Qt::Vertical);
    results->addWidget(m_chart);
    results->addWidget(m_table);
    results->setStretchFactor(0, 2);
    results->setStretchFactor(1, 3);
    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_summary);
    rightLayout->addWidget(results, 1);

    auto* main = new QSplitter(Qt::Horizontal);
    main->addWidget(leftScroll);
    main->addWidget(right);
    main->setStretchFactor(1, 1);
    main->setCollapsible(0, false);
    setCentralWidget(main);
    resize(1180, 760);
}

void DesignerWindow::createActions() {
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
    m_exportCsvAction = new QAction(tr("Export &CSV…"), this);
    connect(m_exportCsvAction, &QAction::triggered, this,
            [this] { exportWithDialog(ExportFormat::Csv); });
    m_exportJsonAction = new QAction(tr("Export &JSON…"), this);
    connect(m_exportJsonAction, &QAction::triggered, this,
            [this] { exportWithDialog(ExportFormat::Json); });
    m_copyAction = action(tr("&Copy Table"), QKeySequence::Copy, &DesignerWindow::copyTable);
    m_closeAction = action(tr("&Close"), QKeySequence::Close, &QWidget::close);
    m_resetChartAction = new QAction(tr("&Reset Chart View"), this);
    connect(m_resetChartAction, &QAction::triggered, m_chart, &DesignChart::resetView);
    m_printing = new DesignPrinting(this);
}

void DesignerWindow::createMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(m_newAction);
    file->addAction(m_openAction);
    m_recentMenu = file->addMenu(tr("Open &Recent"));
    connect(m_recentMenu, &QMenu::aboutToShow, this, &DesignerWindow::fillRecentMenu);
    file->addAction(m_saveAction);
    file->addAction(m_saveAsAction);
    file->addSeparator();
    file->addAction(m_exportCsvAction);
    file->addAction(m_exportJsonAction);
    file->addAction(m_printing->exportPdfAction());
    file->addSeparator();
    file->addAction(m_printing->printAction());
    file->addSeparator();
    file->addAction(m_closeAction);
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->addAction(m_copyAction);
    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->addAction(m_resetChartAction);
    fillRecentMenu();
}

void DesignerWindow::restoreSession() {
    restoreGeometry(m_settings.windowGeometry());
    if (const auto session = m_settings.restoreSession()) {
        m_filePath = session->filePath;
        m_savedDesign = session->savedDesign;
        m_form->setDesign(session->design);
    } else {
        m_savedDesign = design::Design{};
        m_form->setDesign(m_savedDesign);
    }
    // The form gave its design out while it was being built, before this window listened.
    if (m_form->design()) {
        designChanged(*m_form->design());
    }
    updateTitle();
}

void DesignerWindow::storeSession(bool discardChanges) {
    m_settings.storeWindowGeometry(saveGeometry());
    const std::optional<design::Design>& shown = m_form->design();
    const design::Design current = discardChanges || !shown ? m_savedDesign : *shown;
    m_settings.storeSession({current, m_filePath, m_savedDesign});
}

void DesignerWindow::designChanged(const design::Design& design) {
    m_analysis = design::analyseDesign(design);
    m_matchingProblem.clear();
    ++m_generation;
    m_runner->cancel();
    showAnalysis();
    // Started once the table and the chart have been drawn (their updates were posted first),
    // so that the Monte Carlo on every core does not slow the first sight of the new design.
    if (m_analysis.awaitsMatching()) {
        QMetaObject::invokeMethod(
            this, [this, generation = m_generation] { startMatching(generation); },
            Qt::QueuedConnection);
    }
}

void DesignerWindow::startMatching(std::uint64_t generation) {
    if (generation != m_generation) {
        return; // a newer design is on screen, with its own run to come
    }
    m_runner->start(generation, m_analysis.standardOhm(), m_analysis.design.loadOhm,
                    *design::toleranceSettings(m_analysis.design));
}

void DesignerWindow::showAnalysis() {
    const int columns = m_tableModel->columnCount();
    const int rows = m_tableModel->rowCount();
    m_tableModel->setAnalysis(m_analysis);
    if (columns != m_tableModel->columnCount() || rows != m_tableModel->rowCount()) {
        m_table->resizeColumnsToContents();
    }
    m_chart->setAnalysis(m_analysis);
    const design::Design& design = m_analysis.design;
    design::BillOfMaterials bill =
        design::billOfMaterials(m_analysis.standardOhm(), design.series, design.tolerancePercent);
    // The Monte Carlo's figures, and most edits of the load, leave the parts as they were.
    if (!(bill == m_billModel->bill())) {
        m_billModel->setBill(bill);
        m_billCaption->setText(m_billModel->caption());
        m_bill->resizeColumnsToContents();
    }
    QString summary = summaryText(m_analysis, locale());
    if (!m_matchingProblem.isEmpty()) {
        summary +=
            QLatin1Char(' ') + tr("(The Monte Carlo could not run: %1)").arg(m_matchingProblem);
    }
    m_summary->setText(summary);
    updateTitle();
    emit analysisShown(!m_analysis.awaitsMatching());
}

void DesignerWindow::matchingArrived(quint64 generation, const std::vector<TapTolerance>& taps) {
    if (generation != m_generation) {
        return;
    }
    design::addMatching(m_analysis, taps);
    showAnalysis();
}

void DesignerWindow::matchingFailed(quint64 generation, const QString& message) {
    if (generation != m_generation) {
        return;
    }
    m_matchingProblem = message;
    showAnalysis();
}

bool DesignerWindow::isModified() const {
    const std::optional<design::Design>& shown = m_form->design();
    return !shown || !(*shown == m_savedDesign);
}

void DesignerWindow::updateTitle() {
    const QString name = m_filePath.isEmpty() ? tr("Untitled") : QFileInfo(m_filePath).fileName();
    setWindowTitle(tr("%1[*] — Stepped Attenuator Designer").arg(name));
    setWindowFilePath(m_filePath);
    setWindowModified(isModified());
}

void DesignerWindow::newDesign() {
    if (!maySafelyClose()) {
        return;
    }
    setDesignFromFile(design::Design{}, QString());
}

void DesignerWindow::setDesignFromFile(const design::Design& design, const QString& path) {
    m_filePath = path;
    m_savedDesign = design;
    m_form->setDesign(design);
    updateTitle();
}

bool DesignerWindow::openFile(const QString& path) {
    OpenedDesign opened = openDesignFile(path);
    if (const auto* problem = std::get_if<QString>(&opened)) {
        reportProblem(tr("Open Design"), *problem);
        return false;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    setDesignFromFile(std::get<design::Design>(opened), absolute);
    m_settings.addRecentFile(absolute);
    statusBar()->showMessage(tr("Opened %1").arg(absolute), kStatusMessageMs);
    return true;
}

void DesignerWindow::openWithDialog() {
    if (!maySafelyClose()) {
        return;
    }
    const QString start = m_filePath.isEmpty() ? QString() : QFileInfo(m_filePath).absolutePath();
    const QString path = QFileDialog::getOpenFileName(this, tr("Open Design"), start, kFileFilter);
    if (!path.isEmpty()) {
        openFile(path);
    }
}

bool DesignerWindow::saveTo(const QString& path) {
    const std::optional<design::Design>& shown = m_form->design();
    if (!shown) {
        reportProblem(
            tr("Save Design"),
            tr("The design is not saved: %1").arg(m_form->problems().join(QLatin1Char(' '))));
        return false;
    }
    if (const QString problem = saveDesignFile(path, *shown); !problem.isEmpty()) {
        reportProblem(tr("Save Design"), problem);
        return false;
    }
    m_filePath = QFileInfo(path).absoluteFilePath();
    m_savedDesign = *shown;
    m_settings.addRecentFile(m_filePath);
    storeSession(false);
    updateTitle();
    statusBar()->showMessage(tr("Saved to %1").arg(m_filePath), kStatusMessageMs);
    return true;
}

bool DesignerWindow::save() {
    if (m_filePath.isEmpty()) {
        return saveAsWithDialog();
    }
    return saveTo(m_filePath);
}

bool DesignerWindow::saveAsWithDialog() {
    QFileDialog dialog(this, tr("Save Design As"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(kFileFilter);
    dialog.setDefaultSuffix(kFileSuffix);
    if (!m_filePath.isEmpty()) {
        dialog.selectFile(m_filePath);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    return saveTo(dialog.selectedFiles().first());
}

bool DesignerWindow::exportTo(const QString& path, ExportFormat format) {
    QString problem;
    if (!m_form->design()) {
        problem =
            tr("The design is not exported: %1").arg(m_form->problems().join(QLatin1Char(' ')));
    } else if (!m_matchingProblem.isEmpty()) {
        problem = tr("The Monte Carlo could not run: %1").arg(m_matchingProblem);
    } else {
        problem = exportRefusal(m_analysis);
    }
    if (problem.isEmpty()) {
        problem = exportDesignFile(path, m_analysis, format);
    }
    if (!problem.isEmpty()) {
        reportProblem(tr("Export"), problem);
        return false;
    }
    statusBar()->showMessage(tr("Exported to %1").arg(path), kStatusMessageMs);
    return true;
}

void DesignerWindow::exportWithDialog(ExportFormat format) {
    const bool csv = format == ExportFormat::Csv;
    QFileDialog dialog(this, csv ? tr("Export CSV") : tr("Export JSON"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(csv ? tr("CSV files (*.csv)") : tr("JSON files (*.json)"));
    dialog.setDefaultSuffix(csv ? QStringLiteral("csv") : QStringLiteral("json"));
    if (!m_filePath.isEmpty()) {
        const QFileInfo design(m_filePath);
        dialog.selectFile(design.dir().filePath(design.completeBaseName()));
    }
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        exportTo(dialog.selectedFiles().first(), format);
    }
}

bool DesignerWindow::maySafelyClose() {
    if (!isModified()) {
        return true;
    }
    const QMessageBox::StandardButton answer = QMessageBox::warning(
        this, tr("Unsaved Changes"),
        tr("The design %1 has changes that are not saved. Save them?")
            .arg(m_filePath.isEmpty() ? tr("Untitled") : QFileInfo(m_filePath).fileName()),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save) {
        return save();
    }
    if (answer == QMessageBox::Discard) {
        storeSession(true);
        m_form->setDesign(m_savedDesign);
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
    if (m_endsProgram) {
        QCoreApplication::quit();
    }
}

QString DesignerWindow::tableText() const {
    return stepatt::tableText(*m_table->model());
}

void DesignerWindow::copyTable() {
    QApplication::clipboard()->setText(tableText());
    statusBar()->showMessage(tr("The table is on the clipboard"), kStatusMessageMs);
}

void DesignerWindow::fillRecentMenu() {
    m_recentMenu->clear();
    const QStringList files = m_settings.recentFiles();
    for (const QString& path : files) {
        QAction* entry = m_recentMenu->addAction(QFileInfo(path).fileName());
        entry->setToolTip(path);
        entry->setData(path);
        connect(entry, &QAction::triggered, this, [this, path] {
            if (!maySafelyClose()) {
                return;
            }
            if (!openFile(path)) {
                m_settings.removeRecentFile(path);
            }
        });
    }
    if (!files.isEmpty()) {
        m_recentMenu->addSeparator();
    }
    QAction* clear = m_recentMenu->addAction(tr("Clear Menu"));
    clear->setEnabled(!files.isEmpty());
    connect(clear, &QAction::triggered, this, [this] { m_settings.clearRecentFiles(); });
    m_recentMenu->setEnabled(true);
}

void DesignerWindow::reportProblem(const QString& title, const QString& message) {
    QMessageBox::warning(this, title, message);
}

void DesignerWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_tableModel) {
        m_tableModel->setPalette(palette());
    }
}

} // namespace stepatt
