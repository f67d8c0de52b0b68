// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/form_metrics.h"
#include "ui/report_memo.h" // Memo1, used as the QPlainTextEdit it is

#include <QWidget>
#include <memory>

class QAction;
class QCPGraph;
class QFrame;
class QLabel;
class QLineEdit;
class QStatusBar;
class QToolButton;

namespace stepatt {

class DesignerWindow;
class DockablePanel;
class PagedScrollBar;
class ResultChart;
class SeriesRadioButton;
class SpinEdit;
class SplitterBar;

// The program's one window: the four inputs of the calculation, the report memo, the chart on
// its dockable panel, a print button and an empty status bar. Every input change recalculates.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The components, in the order they are created.
    ReportMemo* Memo1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QFrame* Panel1 = nullptr;
    SpinEdit* SpinEdit1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    SpinEdit* SpinEdit2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    PagedScrollBar* ScrollBar1 = nullptr;
    SeriesRadioButton* RadioButtonE96 = nullptr;
    SeriesRadioButton* RadioButtonE24 = nullptr;
    QLabel* Label4 = nullptr;
    DockablePanel* Panel2 = nullptr;
    SplitterBar* Splitter1 = nullptr;
    ResultChart* Chart1 = nullptr;
    QCPGraph* Series1 = nullptr;
    QCPGraph* Series2 = nullptr;
    QCPGraph* Series3 = nullptr;
    QToolButton* SpeedButton1 = nullptr;

    // The handlers. SpinEdit1Change is the recalculation, run by every input change.
    void SpinEdit1Change();
    void FormCreate();
    void ScrollBar1Change();
    void Panel2EndDock();
    // Prints the inputs, the report and the chart through the print dialog.
    void SpeedButton1Click();

    // Opens the designer beside this window, or raises it when it is open (Ctrl+D, and the
    // memo's context menu entry "Designer…").
    void showDesigner();
    // The designer this window opened, or null while it never did.
    DesignerWindow* designer() const { return m_designer.get(); }

    // The area between the splitter and the status bar. Its box layout holds Panel2 while the
    // panel is placed in the window; it stays, empty, while the panel is away.
    QWidget* clientArea() const { return m_clientArea; }

    const FormMetrics& metrics() const { return m_metrics; }
    // How many recalculations have started since the window was created.
    int recalculationCount() const { return m_recalculations; }

signals:
    // At the start of every recalculation, with the inputs it reads.
    void recalculating(int total, int steps, const QString& dbText, bool e96);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createComponents();
    void nameComponents();
    void describeForScreenReaders();
    void addWindowActions();
    void createInputs();
    void createReport();
    void createChartArea();
    void arrangeLayout();
    void connectHandlers();
    void setTabOrders();
    void keepMinimumOuterWidth();

    FormMetrics m_metrics;
    QWidget* m_clientArea = nullptr;
    QAction* m_showChart = nullptr;    // in the memo's context menu while the chart is hidden
    QAction* m_showDesigner = nullptr; // Ctrl+D, and last in the memo's context menu
    std::unique_ptr<DesignerWindow> m_designer; // kept when closed, so that it opens as it was
    int m_recalculations = 0;
};

// The one main window, from its creation on.
extern TForm1* Form1;

} // namespace stepatt
