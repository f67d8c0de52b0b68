// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Unit1.h"

#include "calc/text/decimal_mark.h"
#include "calc/text/number_text.h"
#include "ui/chart/result_chart.h"
#include "ui/designer/designer_window.h"
#include "ui/docking/dockable_panel.h"
#include "ui/edge_stack_layout.h"
#include "ui/exception_report.h"
#include "ui/paged_scroll_bar.h"
#include "ui/pictograms.h"
#include "ui/print/report_heading.h"
#include "ui/print/report_printer.h"
#include "ui/recalc_output.h"
#include "ui/report_memo.h"
#include "ui/series_radio_button.h"
#include "ui/spin_edit.h"
#include "ui/splitter_bar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <string>
#include <utility>

namespace stepatt {

TForm1* Form1 = nullptr;

namespace {

// The designed layout at 96 dots per inch.
constexpr QSize kClientSize(409, 546);
constexpr int kMinimumOuterWidth = 400;
constexpr int kPanel1Height = 73;
constexpr int kMemo1Height = 223;
constexpr int kSplitter1Height = 4;
constexpr int kSplitterMinSize = 50;
constexpr int kStatusBar1Height = 18;
constexpr int kSpeedButtonGlyph = 16;

void readDecimalMark() {
    setDecimalMark(QLocale::system().decimalPoint().toStdString());
}

// The application's font for as long as it lives, the one before it given back after.
class ApplicationFontScope {
public:
    explicit ApplicationFontScope(const QFont& font) : m_saved(QApplication::font()) {
        QApplication::setFont(font);
    }
    ~ApplicationFontScope() { QApplication::setFont(m_saved); }
    ApplicationFontScope(const ApplicationFontScope&) = delete;
    ApplicationFontScope& operator=(const ApplicationFontScope&) = delete;

private:
    QFont m_saved;
};

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), m_metrics(screen()) {
    if (!Form1) {
        Form1 = this; // the creation handler may already need it
    }
    readDecimalMark();
    {
        // Text edits lay out their text in the application's font as they are created, before
        // they get their own; the form's font, loaded already, stands in for that moment, so
        // that no font is loaded that nothing shows.
        const ApplicationFontScope formFont(m_metrics.formFont());
        createComponents();
    }
    nameComponents();
    describeForScreenReaders();
    addWindowActions();
    arrangeLayout();
    setTabOrders();
    // Every setting is in place before a handler is attached, so none of them fired.
    connectHandlers();
    runReportingExceptions([this] { FormCreate(); });
    Memo1->setFocus();
}

TForm1::~TForm1() {
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

void TForm1::createComponents() {
    setWindowTitle(QStringLiteral("Form1"));
    setWindowIcon(programIcon());
    setFont(m_metrics.formFont());
    resize(m_metrics.px(kClientSize.width()), m_metrics.px(kClientSize.height()));
    keepMinimumOuterWidth();

    createReport();
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(true);
    StatusBar1->setFixedHeight(m_metrics.px(kStatusBar1Height));
    createInputs();
    createChartArea();
}

void TForm1::createReport() {
    Memo1 = new ReportMemo(this);
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setUndoRedoEnabled(false);
    Memo1->setTabChangesFocus(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setFont(m_metrics.memoFont());
    Memo1->setFixedHeight(m_metrics.px(kMemo1Height));
}

void TForm1::createInputs() {
    const auto place = [this](QWidget* control, QRect designed) {
        control->setGeometry(m_metrics.px(designed));
    };
    // A label is as wide as its caption, at least its designed width.
    const auto label = [this](const QString& caption, QRect designed) {
        auto* created = new QLabel(caption, Panel1);
        QRect geometry = m_metrics.px(designed);
        geometry.setWidth(qMax(geometry.width(), created->sizeHint().width()));
        created->setGeometry(geometry);
        return created;
    };

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setFixedHeight(m_metrics.px(kPanel1Height));

    SpinEdit1 = new SpinEdit(Panel1);
    SpinEdit1->setRange(1, 9999);
    SpinEdit1->setMaxLength(4);
    SpinEdit1->setValue(100);
    place(SpinEdit1, {44, 8, 49, 22});
    Label1 = label(QStringLiteral("Total"), {8, 12, 24, 13});
    Label2 = label(QStringLiteral("K Ohm"), {100, 12, 32, 13});

    SpinEdit2 = new SpinEdit(Panel1);
    SpinEdit2->setRange(5, 999);
    SpinEdit2->setMaxLength(3);
    SpinEdit2->setValue(27);
    place(SpinEdit2, {148, 8, 49, 22});
    Label3 = label(QStringLiteral("Steps"), {200, 12, 27, 13});

    Edit1 = new QLineEdit(QStringLiteral("Edit1"), Panel1);
    Edit1->setReadOnly(true);
    Edit1->setLayoutDirection(Qt::LeftToRight);
    place(Edit1, {120, 44, 45, 21});

    ScrollBar1 = new PagedScrollBar(Qt::Horizontal, Panel1);
    ScrollBar1->setLimits(1, 100, 5);
    ScrollBar1->setChanges(1, 5);
    ScrollBar1->setPosition(20);
    place(ScrollBar1, {16, 44, 101, 21});

    RadioButtonE96 = new SeriesRadioButton(QStringLiteral("E96"), Panel1);
    place(RadioButtonE96, {236, 48, 69, 17});
    RadioButtonE24 = new SeriesRadioButton(QStringLiteral("E24"), Panel1);
    RadioButtonE24->setChecked(true);
    place(RadioButtonE24, {236, 28, 65, 17});
    const QList<QWidget*> panelOrder{SpinEdit1,  SpinEdit2,      Edit1,
                                     ScrollBar1, RadioButtonE96, RadioButtonE24};
    RadioButtonE96->setArrowKeyOrder(panelOrder);
    RadioButtonE24->setArrowKeyOrder(panelOrder);

    Label4 = label(QStringLiteral("dB / step"), {168, 48, 44, 13});
}

void TForm1::createChartArea() {
    m_clientArea = new QWidget(this);
    m_clientArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    auto* clientLayout = new QVBoxLayout(m_clientArea);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);

    Panel2 = new DockablePanel(m_clientArea);
    Panel2->setDockSite(this);
    clientLayout->addWidget(Panel2);

    Splitter1 = new SplitterBar(this);
    Splitter1->setFixedHeight(m_metrics.px(kSplitter1Height));
    Splitter1->setSizedControl(Memo1);
    Splitter1->setMinimumSize(m_metrics.px(kSplitterMinSize));
    Splitter1->setStackedControls({Panel1, Memo1, Splitter1, StatusBar1});

    Chart1 = new ResultChart(Panel2);
    Panel2->setContent(Chart1);
    Series1 = Chart1->series(ResultChart::kDesiredSeries);
    Series2 = Chart1->series(ResultChart::kStandardSeries);
    Series3 = Chart1->series(ResultChart::kErrorSeries);

    SpeedButton1 = new QToolButton(Panel1);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setIcon(printerGlyph());
    SpeedButton1->setIconSize(
        QSize(m_metrics.px(kSpeedButtonGlyph), m_metrics.px(kSpeedButtonGlyph)));
    SpeedButton1->setAccessibleName(QStringLiteral("Print!")); // its hint; hints are not shown
    SpeedButton1->setGeometry(m_metrics.px(QRect(304, 12, 69, 25)));
}

void TForm1::nameComponents() {
    const std::pair<QObject*, const char*> names[] = {{Memo1, "Memo1"},
                                                      {StatusBar1, "StatusBar1"},
                                                      {Panel1, "Panel1"},
                                                      {SpinEdit1, "SpinEdit1"},
                                                      {Label1, "Label1"},
                                                      {Label2, "Label2"},
                                                      {SpinEdit2, "SpinEdit2"},
                                                      {Label3, "Label3"},
                                                      {Edit1, "Edit1"},
                                                      {ScrollBar1, "ScrollBar1"},
                                                      {RadioButtonE96, "RadioButtonE96"},
                                                      {RadioButtonE24, "RadioButtonE24"},
                                                      {Label4, "Label4"},
                                                      {Panel2, "Panel2"},
                                                      {Splitter1, "Splitter1"},
                                                      {Chart1, "Chart1"},
                                                      {Series1, "Series1"},
                                                      {Series2, "Series2"},
                                                      {Series3, "Series3"},
                                                      {SpeedButton1, "SpeedButton1"}};
    setObjectName(QStringLiteral("Form1"));
    for (const auto& [component, name] : names) {
        component->setObjectName(QLatin1String(name));
    }
}

// Names each input as its label reads, for screen readers; the labels become the buddies of the
// controls they stand next to. Nothing of it shows.
void TForm1::describeForScreenReaders() {
    SpinEdit1->setAccessibleName(QStringLiteral("Total, kilo-ohms"));
    SpinEdit2->setAccessibleName(QStringLiteral("Steps"));
    Edit1->setAccessibleName(QStringLiteral("dB per step"));
    ScrollBar1->setAccessibleName(QStringLiteral("dB per step"));
    Label1->setBuddy(SpinEdit1);
    Label2->setBuddy(SpinEdit1);
    Label3->setBuddy(SpinEdit2);
    Label4->setBuddy(Edit1);
}

// The keyboard's way to the print button, which takes no focus, the memo's way back to a
// chart whose floating window was closed, and the way to the designer.
void TForm1::addWindowActions() {
    auto* print = new QShortcut(QKeySequence::Print, this);
    print->setContext(Qt::ApplicationShortcut); // also from the floating chart
    connect(print, &QShortcut::activated, SpeedButton1, &QAbstractButton::animateClick);
    // The designer prints its own design with the same key; two enabled shortcuts on one key
    // would both be refused as ambiguous.
    connect(qApp, &QGuiApplication::focusWindowChanged, print, [this, print] {
        print->setEnabled(!m_designer || QApplication::activeWindow() != m_designer.get());
    });

    m_showChart = new QAction(QStringLiteral("Show chart"), this);
    m_showChart->setVisible(false);
    connect(m_showChart, &QAction::triggered, Panel2, &DockablePanel::dockBack);
    connect(Panel2, &DockablePanel::stateChanged, m_showChart, [this](DockablePanel::State state) {
        m_showChart->setVisible(state == DockablePanel::State::Hidden);
    });
    Memo1->addAction(m_showChart);

    m_showDesigner = new QAction(QStringLiteral("Designer…"), this);
    m_showDesigner->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(m_showDesigner, &QAction::triggered, this,
            [this] { runReportingExceptions([this] { showDesigner(); }); });
    Memo1->addAction(m_showDesigner); // the window's shortcut: Memo1 is always in it
}

void TForm1::showDesigner() {
    if (!m_designer) {
        m_designer = std::make_unique<DesignerWindow>();
    }
    m_designer->setWindowState(m_designer->windowState() & ~Qt::WindowMinimized);
    m_designer->show();
    m_designer->raise();
    m_designer->activateWindow();
}

void TForm1::arrangeLayout() {
    // Top to bottom: Panel1, Memo1 and Splitter1 keep their heights, the status bar stays at the
    // bottom, the client area takes what is left between them, down to nothing.
    using Edge = EdgeStackLayout::Edge;
    auto* layout = new EdgeStackLayout(this);
    layout->addWidget(Panel1, Edge::Top);
    layout->addWidget(Memo1, Edge::Top);
    layout->addWidget(Splitter1, Edge::Top);
    layout->addWidget(StatusBar1, Edge::Bottom);
    layout->addWidget(m_clientArea, Edge::Fill);
}

void TForm1::setTabOrders() {
    const QList<QWidget*> order{Memo1,      SpinEdit1,      SpinEdit2,     Edit1,
                                ScrollBar1, RadioButtonE96, RadioButtonE24};
    for (qsizetype i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void TForm1::connectHandlers() {
    const auto reporting = [this](void (TForm1::*handler)()) {
        return [this, handler] { runReportingExceptions([this, handler] { (this->*handler)(); }); };
    };
    const auto onChecked = [reporting](void (TForm1::*handler)()) {
        return [run = reporting(handler)](bool checked) {
            if (checked) {
                run();
            }
        };
    };
    connect(SpinEdit1, &QLineEdit::textChanged, this, reporting(&TForm1::SpinEdit1Change));
    connect(SpinEdit2, &QLineEdit::textChanged, this, reporting(&TForm1::SpinEdit1Change));
    connect(Edit1, &QLineEdit::textChanged, this, reporting(&TForm1::SpinEdit1Change));
    connect(RadioButtonE96, &QAbstractButton::toggled, this, onChecked(&TForm1::SpinEdit1Change));
    connect(RadioButtonE24, &QAbstractButton::toggled, this, onChecked(&TForm1::SpinEdit1Change));
    connect(ScrollBar1, &PagedScrollBar::positionChanged, this,
            reporting(&TForm1::ScrollBar1Change));
    connect(Panel2, &DockablePanel::endDock, this, reporting(&TForm1::Panel2EndDock));
    connect(SpeedButton1, &QToolButton::clicked, this, reporting(&TForm1::SpeedButton1Click));
}

void TForm1::SpinEdit1Change() {
    const QString dbText = Edit1->text();
    const std::string dbBytes = dbText.toStdString();
    const bool e96 = RadioButtonE96->isChecked();
    const WindowInputs inputs{SpinEdit1->value(), SpinEdit2->value(), dbBytes,
                              e96 ? &kE96Series : &kE24Series, DecimalMark()};
    ++m_recalculations;
    emit recalculating(inputs.total, inputs.steps, dbText, e96);
    RecalcOutput(Memo1, Chart1).run(recalcInputs(inputs));
}

void TForm1::FormCreate() {
    ScrollBar1Change();
}

void TForm1::ScrollBar1Change() {
    Edit1->setText(
        QString::fromStdString(GeneralText(ScrollBar1->position() / 10.0L, DecimalMark())));
}

void TForm1::SpeedButton1Click() {
    const std::string dbBytes = Edit1->text().toStdString();
    const SeriesTable& series = RadioButtonE96->isChecked() ? kE96Series : kE24Series;
    const WindowInputs inputs{SpinEdit1->value(), SpinEdit2->value(), dbBytes, &series,
                              DecimalMark()};
    const QString heading = reportHeading(inputs.total, inputs.steps, Edit1->text(), series);
    printReport(this, reportContentFor(heading, recalcInputs(inputs)), Chart1);
}

void TForm1::Panel2EndDock() {
    Panel2->fillHost();
}

void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange && ScrollBar1) {
        // Rewrites the dB text in the new mark, so that it keeps parsing.
        runReportingExceptions([this] {
            readDecimalMark();
            ScrollBar1Change();
        });
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    // The designer asks about its unsaved changes first; cancelled there, nothing closes.
    if (m_designer && m_designer->isVisible() && !m_designer->close()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    // Closing the main window ends the program, also while the chart floats in a window of
    // its own.
    if (event->isAccepted() && Form1 == this) {
        QCoreApplication::quit();
    }
}

void TForm1::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    keepMinimumOuterWidth();
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    keepMinimumOuterWidth();
}

void TForm1::keepMinimumOuterWidth() {
    // The limit holds for the outer width; the frame is known once the window is shown.
    const int frame = qMax(0, frameGeometry().width() - width());
    setMinimumWidth(qMax(0, m_metrics.px(kMinimumOuterWidth) - frame));
}

} // namespace stepatt
