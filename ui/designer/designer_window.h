// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design_analysis.h"
#include "ui/designer/design_export.h"
#include "ui/designer/designer_settings.h"

#include <QMainWindow>
#include <cstdint>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QSortFilterProxyModel;
class QSplitter;
class QTableView;

namespace stepatt {

class BillOfMaterialsModel;
class DesignChart;
class DesignForm;
class DesignPrinting;
class DesignTableModel;
class ToleranceRunner;

// The designer: one attenuator design in one window. The inputs on the left, recomputed at
// every valid change; the summary, the chart and the table of positions on the right, with the
// bill of materials below the inputs. The deterministic columns are computed at once, on this
// thread; the Monte Carlo runs on a worker and its figures come in when it is done. A design
// is saved to and opened from a .stepatt file; the last one comes back at the next start.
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
    // Asks about unsaved changes, when there are any: true when the window may close.
    bool maySafelyClose();

    bool isModified() const;
    const QString& filePath() const { return m_filePath; }
    const design::DesignAnalysis& analysis() const { return m_analysis; }
    // The table as tab-separated text, in the order the view shows it, as Copy puts it on the
    // clipboard.
    QString tableText() const;

    DesignForm* form() const { return m_form; }
    QTableView* tableView() const { return m_table; }
    DesignTableModel* tableModel() const { return m_tableModel; }
    BillOfMaterialsModel* billModel() const { return m_billModel; }
    DesignChart* chart() const { return m_chart; }
    QLabel* summaryLabel() const { return m_summary; }
    ToleranceRunner* toleranceRunner() const { return m_runner; }
    DesignPrinting* printing() const { return m_printing; }

signals:
    // The table and the chart show a new analysis; `complete` when the Monte Carlo's figures
    // are in, or the design has no tolerance.
    void analysisShown(bool complete);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createWidgets();
    void createActions();
    void createMenus();
    void restoreSession();
    void storeSession(bool discardChanges);

    void designChanged(const design::Design& design);
    void showAnalysis();
    void startMatching(std::uint64_t generation);
    void matchingArrived(quint64 generation, const std::vector<TapTolerance>& taps);
    void matchingFailed(quint64 generation, const QString& message);
    void updateTitle();

    void newDesign();
    void openWithDialog();
    bool save();
    bool saveAsWithDialog();
    void exportWithDialog(ExportFormat format);
    void copyTable();
    void fillRecentMenu();
    void setDesignFromFile(const design::Design& design, const QString& path);
    void reportProblem(const QString& title, const QString& message);

    DesignerSettings m_settings;
    DesignForm* m_form = nullptr;
    QLabel* m_summary = nullptr;
    DesignChart* m_chart = nullptr;
    QTableView* m_table = nullptr;
    DesignTableModel* m_tableModel = nullptr;
    QSortFilterProxyModel* m_sortedTable = nullptr;
    QTableView* m_bill = nullptr;
    BillOfMaterialsModel* m_billModel = nullptr;
    QLabel* m_billCaption = nullptr;
    QMenu* m_recentMenu = nullptr;
    ToleranceRunner* m_runner = nullptr;
    DesignPrinting* m_printing = nullptr;

    QAction* m_newAction = nullptr;
    QAction* m_openAction = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_saveAsAction = nullptr;
    QAction* m_exportCsvAction = nullptr;
    QAction* m_exportJsonAction = nullptr;
    QAction* m_copyAction = nullptr;
    QAction* m_resetChartAction = nullptr;
    QAction* m_closeAction = nullptr;

    design::DesignAnalysis m_analysis;
    design::Design m_savedDesign;
    QString m_filePath;
    std::uint64_t m_generation = 0;
    QString m_matchingProblem;
    bool m_endsProgram = false;
};

} // namespace stepatt
