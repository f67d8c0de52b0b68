// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design_analysis.h"
#include "ui/designer/document/designer_settings.h"
#include "ui/designer/files/design_export.h"

#include <QMainWindow>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QSortFilterProxyModel;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTableView;

namespace stepatt {

class BillOfMaterialsModel;
class BuildExports;
class CheckSheetPrinting;
class DesignChart;
class DesignDocument;
class DesignForm;
class DesignPrinting;
class DesignTableModel;
class MatchingView;
class SectionTableModel;
class ToleranceRunner;

// The designer: one attenuator design in one window, a view of its DesignDocument. The inputs
// and the summary on the left, recomputed at every valid change; the chart and, in tabs below
// it, the table of positions (of codes, for a relay), a relay's sections and the bill of
// materials on the right. Every change of the
// design is undone and redone through the document's history. A design is saved to and opened
// from a .stepatt file; the last one comes back at the next start.
class DesignerWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DesignerWindow(QWidget* parent = nullptr);
    ~DesignerWindow() override;

    // When set, closing this window ends the program (the designer was opened alone).
    void setEndsProgramOnClose(bool ends) { m_endsProgram = ends; }

    // Opens the design file at `path`; a file that cannot be read is reported in a message
    // box, naming what is wrong and where, and the design on screen stays as it was.
    bool openFile(const QString& path);
    // Saves to `path` (Save As without its dialog); a failure is reported in a message box.
    bool saveTo(const QString& path);
    // Exports the analysis on screen to `path` (Export without its dialog), with the report
    // tool's columns and names; a failure is reported in a message box and leaves no file.
    bool exportTo(const QString& path, ExportFormat format);
    // Exports the bill of materials as CSV (Export Bill of Materials… without its dialog).
    bool exportBillTo(const QString& path);
    // Asks about unsaved changes, when there are any: true when the window may close.
    bool maySafelyClose();

    // The design differs from its file's, or a field holds a value not yet valid.
    bool isModified() const;
    const QString& filePath() const;
    const design::DesignAnalysis& analysis() const;
    DesignDocument* document() const { return m_document; }
    // The table as tab-separated text, in the order the view shows it, as Copy puts it on the
    // clipboard: a relay's sections when their tab is open, else the positions.
    QString tableText() const;

    DesignForm* form() const { return m_form; }
    QTableView* tableView() const { return m_table; }
    QTableView* billView() const { return m_bill; }
    // A relay's sections; its tab shows only for a design that has sections.
    QTableView* sectionsView() const { return m_sections; }
    QTabWidget* resultTabs() const { return m_tabs; }
    DesignTableModel* tableModel() const { return m_tableModel; }
    BillOfMaterialsModel* billModel() const { return m_billModel; }
    SectionTableModel* sectionModel() const { return m_sectionModel; }
    DesignChart* chart() const { return m_chart; }
    ToleranceRunner* toleranceRunner() const;
    DesignPrinting* printing() const { return m_printing; }
    // The firmware table and the SPICE netlist of the shown position, and the check sheet.
    BuildExports* buildExports() const { return m_buildExports; }
    CheckSheetPrinting* checkSheetPrinting() const { return m_checkSheet; }
    // The position the table shows: its current row's, else its first row's (counted from 0,
    // as the network counts them); none without rows.
    std::optional<std::size_t> shownPosition() const;
    // The measured parts' and the assignment's tabs, their chart and actions.
    MatchingView* matching() const { return m_matching; }

signals:
    // The table and the chart show a new analysis; `complete` when nothing more is to come for
    // it (the Monte Carlo's figures are in, could not be had, or the design has no tolerance).
    void analysisShown(bool complete);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createWidgets();
    QWidget* createLeftColumn();
    QWidget* createSummary();
    QWidget* createResults();
    QWidget* createBillPage();
    void addMatchingTabs();
    void createActions();
    void createMenus();
    void connectDocument();
    void setTabOrders();
    void restoreSession();
    void storeSession(bool discardChanges);

    void formChanged(const design::Design& design, const QString& field);
    void showAnalysis(bool complete);
    void showTables(const design::DesignAnalysis& analysis);
    void updateTitle();
    void updateExportActions();
    QString exportRefusal() const;

    void newDesign();
    void openWithDialog();
    bool save();
    bool saveAsWithDialog();
    void exportWithDialog(ExportFormat format);
    void exportBillWithDialog();
    QString askExportPath(const QString& title, const QString& filter, const QString& suffix);
    void copyTable();
    void fillRecentMenu();
    void reportProblem(const QString& title, const QString& message);
    void showStatus(const QString& message);

    DesignerSettings m_settings;
    DesignDocument* m_document = nullptr;
    DesignForm* m_form = nullptr;
    QLabel* m_summary = nullptr;
    DesignChart* m_chart = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTableView* m_table = nullptr;
    DesignTableModel* m_tableModel = nullptr;
    QSortFilterProxyModel* m_sortedTable = nullptr;
    QTableView* m_sections = nullptr;
    SectionTableModel* m_sectionModel = nullptr;
    QTableView* m_bill = nullptr;
    BillOfMaterialsModel* m_billModel = nullptr;
    QLabel* m_billCaption = nullptr;
    QCheckBox* m_buyToMatch = nullptr;
    QSpinBox* m_partsPerPart = nullptr;
    QMenu* m_recentMenu = nullptr;
    DesignPrinting* m_printing = nullptr;
    BuildExports* m_buildExports = nullptr;
    CheckSheetPrinting* m_checkSheet = nullptr;
    MatchingView* m_matching = nullptr;
    QStackedWidget* m_charts = nullptr; // the design's chart, or the matching's with its tabs

    QAction* m_newAction = nullptr;
    QAction* m_openAction = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_saveAsAction = nullptr;
    QAction* m_exportCsvAction = nullptr;
    QAction* m_exportJsonAction = nullptr;
    QAction* m_exportBillAction = nullptr;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    QAction* m_copyAction = nullptr;
    QAction* m_resetChartAction = nullptr;
    QAction* m_closeAction = nullptr;

    bool m_endsProgram = false;
};

} // namespace stepatt
