// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/matching/meter_dialog.h"

#include "calc/design/quoted_text.h"
#include "calc/design/value_text.h"
#include "calc/matching/meter_parts.h"
#include "ui/designer/document/design_document.h"
#include "ui/designer/document/designer_settings.h"
#include "ui/designer/matching/measured_batch.h"
#include "ui/designer/matching/meter_drivers.h"
#include "ui/designer/matching/meter_reader.h"
#include "ui/designer/palette_colours.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace stepatt {

namespace {

// Guides a builder through measuring parts one by one. Each reading goes to take(), where
// watchReading() tells when a part is steady; partSteady() then lists it, sets it apart or queues
// a question. Listing goes through the document's batch, whose changed signal refreshes the needs
// table, so list() does not redraw it. Questions wait in a queue while reading goes on, and the
// front one is shown. Start and startReading() both depend on designProblem(), so a design without
// values or a tolerance blocks reading. The widgets must exist before the driver search starts,
// since its answer fills them.
constexpr int kShownDigits = 6;
constexpr int kFlashMs = 600;
// NeedColumns comes last, so it equals the number of columns (4) and serves as the table's width
// and the loop bound in showNeeds(). A new column goes before it, with a header text at the same
// position in the constructor.
enum NeedColumn { ValueColumn, NeededColumn, MeasuredColumn, StillNeededColumn, NeedColumns };

QLabel* wrappedLabel(const QString& name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The flags leave out ItemIsEditable, so the builder can select a row but not type over a computed
// count.
QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

// The singular is a text of its own, so that translations need not build it from the plural.
QString partsText(int count) {
    return count == 1 ? MeterDialog::tr("1 part") : MeterDialog::tr("%1 parts").arg(count);
}

// What a program outside wrote, made harmless to show.
QString shownMessage(const QString& text) {
    return QString::fromStdString(design::escapedText(text.toStdString()));
}

} // namespace

MeterDialog::MeterDialog(DesignDocument& document, const QString& program, QWidget* parent)
    : QDialog(parent), m_document(document), m_drivers(new MeterDrivers(program, this)),
      m_reader(new MeterReader(program, this)) {
    setObjectName(QStringLiteral("meterDialog"));
    setWindowTitle(tr("Read from Multimeter"));
    m_status = wrappedLabel(QStringLiteral("meterStatus"));
    m_lastPart = wrappedLabel(QStringLiteral("lastPart"));
    m_lastPart->setMargin(4);
    QFont large = m_lastPart->font();
    large.setPointSizeF(large.pointSizeF() * 1.2);
    large.setBold(true);
    m_lastPart->setFont(large);
    m_needsCaption = wrappedLabel(QStringLiteral("needsCaption"));
    m_needs = new QTableWidget(0, NeedColumns);
    m_needs->setObjectName(QStringLiteral("stillNeeded"));
    m_needs->setHorizontalHeaderLabels(
        {tr("Value"), tr("Needed"), tr("Measured"), tr("Still needed")});
    m_needs->verticalHeader()->hide();
    m_needs->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Single selection makes selectRow() in showNeeds() replace the row of the part before instead
    // of adding to it.
    m_needs->setSelectionMode(QAbstractItemView::SingleSelection);
    m_needs->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_keptApart = new QListWidget;
    m_keptApart->setObjectName(QStringLiteral("keptApart"));
    m_keptApart->setMaximumHeight(m_keptApart->fontMetrics().height() * 4);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The Close button has the reject role. It is led to close() so that closeEvent() runs and
    // stops the reading.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    // The widgets above were made without a parent; adding them to this layout hands them to the
    // dialog, which then deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(createConnection());
    layout->addWidget(m_status);
    layout->addWidget(m_lastPart);
    layout->addWidget(createQuestion());
    layout->addWidget(m_needsCaption);
    layout->addWidget(m_needs, 1);
    layout->addWidget(new QLabel(tr("Kept apart, of no value of the design:")));
    layout->addWidget(m_keptApart);
    layout->addWidget(buttons);
    resize(520, 600);

    connect(m_drivers, &MeterDrivers::found, this, &MeterDialog::driversFound);
    connect(m_reader, &MeterReader::readingArrived, this, &MeterDialog::take);
    connect(m_reader, &MeterReader::silent, this, [this] {
        showStatus(tr("The meter has sent nothing for over a second: is it on, connected and "
                      "set to send its readings?"),
                   true);
    });
    connect(m_reader, &MeterReader::ended, this, &MeterDialog::ended);
    // The reader reports the stop by signal, so the count and the buttons are brought up to date
    // here and not in stopReading().
    connect(m_reader, &MeterReader::stopped, this, [this] {
        showStatus(tr("Stopped: %1 taken.").arg(partsText(m_taken)));
        showReading();
        emit readingEnded();
    });
    MeasuredBatch* batch = m_document.measuredBatch();
    connect(batch, &MeasuredBatch::changed, this, &MeterDialog::showNeeds);
    // A changed design alters both the values still needed and whether Start may be pressed, so
    // both are worked out again.
    connect(&m_document, &DesignDocument::analysisChanged, this, [this] {
        showNeeds();
        showReading();
    });
    const DesignerSettings::MeterConnection last = DesignerSettings().meterConnection();
    // The driver used last goes in before the search. As the first item of an empty box it becomes
    // the chosen one, and driversFound() later finds it by its data and only improves its text.
    if (!last.driver.isEmpty()) {
        m_driver->addItem(shownMessage(last.driver), last.driver);
    }
    m_port->setEditText(last.port);
    showStatus(tr("Looking for sigrok's multimeter drivers…"));
    showNeeds();
    showQuestion();
    showReading();
    // Last of all, because find() emits found() before it returns when the program is missing, and
    // driversFound() then needs the finished widgets and connections.
    m_drivers->find();
}

QWidget* MeterDialog::createConnection() {
    m_driver = new QComboBox;
    m_driver->setObjectName(QStringLiteral("meterDriver"));
    m_port = new QComboBox;
    m_port->setObjectName(QStringLiteral("meterPort"));
    m_port->setEditable(true);
    m_port->setToolTip(tr("The meter's port or connection as sigrok takes it: /dev/ttyUSB0, or "
                          "empty for a USB meter"));
    m_prefix = new QLineEdit;
    m_prefix->setObjectName(QStringLiteral("labelPrefix"));
    m_prefix->setPlaceholderText(tr("none: 4k7-1, 4k7-2…"));
    m_start = new QPushButton(tr("&Start"));
    m_start->setObjectName(QStringLiteral("meterStart"));
    m_stop = new QPushButton(tr("S&top"));
    m_stop->setObjectName(QStringLiteral("meterStop"));
    // The driver comes from the item's data, which holds the bare name sigrok knows; the text
    // shown also has the description and is escaped.
    connect(m_start, &QPushButton::clicked, this,
            [this] { startReading(m_driver->currentData().toString(), m_port->currentText()); });
    connect(m_stop, &QPushButton::clicked, this, &MeterDialog::stopReading);
    auto* run = new QHBoxLayout;
    run->addWidget(m_start);
    run->addWidget(m_stop);
    run->addStretch(1);

    auto* connection = new QWidget;
    auto* form = new QFormLayout(connection);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(tr("&Driver:"), m_driver);
    form->addRow(tr("&Port:"), m_port);
    form->addRow(tr("&Label prefix:"), m_prefix);
    form->addRow(run);
    return connection;
}

QWidget* MeterDialog::createQuestion() {
    m_question = new QWidget;
    m_question->setObjectName(QStringLiteral("meterQuestion"));
    m_questionText = wrappedLabel(QStringLiteral("questionText"));
    m_answers = new QWidget;
    new QHBoxLayout(m_answers);
    m_answers->layout()->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(m_question);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_questionText);
    layout->addWidget(m_answers);
    return m_question;
}

// Merges the search's result into the two boxes without disturbing what is chosen or typed. It can
// arrive while a reading runs, as the remembered driver already allows Start.
void MeterDialog::driversFound(const std::vector<matching::SigrokDriver>& multimeters,
                               const QStringList& ports, const QString& problem) {
    m_driverProblem = problem;
    for (const matching::SigrokDriver& driver : multimeters) {
        const QString name = QString::fromStdString(driver.name);
        const QString text =
            tr("%1 (%2)").arg(shownMessage(QString::fromStdString(driver.description)), name);
        // A driver already in the box keeps its place and stays chosen if it was; adding it again
        // would show it twice.
        if (const int known = m_driver->findData(name); known >= 0) {
            m_driver->setItemText(known, text);
        } else {
            m_driver->addItem(text, name);
        }
    }
    // Read before the loop: the first item added to an empty editable box becomes current and
    // overwrites the typed text, which is put back below.
    const QString typed = m_port->currentText();
    for (const QString& port : ports) {
        if (m_port->findText(port) < 0) {
            m_port->addItem(shownMessage(port));
        }
    }
    // The port read last stays chosen, also where sigrok does not list it (a USB meter's).
    m_port->setEditText(typed.isEmpty() && m_port->count() > 0 ? m_port->itemText(0) : typed);
    // During a reading the status line belongs to the meter, so the search's outcome does not
    // replace it.
    if (!isReading()) {
        if (problem.isEmpty()) {
            showStatus(tr("Choose the meter's driver and port, set the meter to ohms and "
                          "press Start."));
        } else {
            showStatus(shownMessage(problem), true);
        }
    }
    showReading();
}

// A problem of the design is shown before a missing driver. A call during a running reading
// returns false and leaves the status, the count and the stored connection as they are.
bool MeterDialog::startReading(const QString& driver, const QString& port) {
    const QString problem = designProblem();
    if (!problem.isEmpty() || driver.isEmpty()) {
        showStatus(problem.isEmpty() ? tr("Choose the meter's driver first.") : problem, true);
        return false;
    }
    if (isReading()) {
        return false;
    }
    // A fresh watch forgets the part and the readings of the run before, so the new run is judged
    // from its own readings. Questions still in the queue are kept.
    m_watch = {};
    m_taken = 0;
    m_reader->start(driver, port);
    DesignerSettings().storeMeterConnection({driver, port});
    showStatus(tr("Set the meter to ohms and put the first part between the probes."));
    showReading();
    return true;
}

void MeterDialog::stopReading() {
    m_reader->stop();
}

bool MeterDialog::isReading() const {
    return m_reader->isReading();
}

// Sets which controls can be used, from the reader's state. Call it after anything that changes
// the reading, the driver list or the design; driver and port are locked while a reading uses
// them.
void MeterDialog::showReading() {
    const bool reading = isReading();
    m_start->setEnabled(!reading && m_driver->count() > 0 && m_driverProblem.isEmpty() &&
                        designProblem().isEmpty());
    m_stop->setEnabled(reading);
    m_driver->setEnabled(!reading);
    m_port->setEnabled(!reading);
}

// Empty means that parts can be read. Completeness is checked first, so a design lacking both
// shows its own failure before the missing tolerance.
QString MeterDialog::designProblem() const {
    const design::DesignAnalysis& analysis = m_document.analysis();
    if (!analysis.complete()) {
        return tr("The design is not complete: %1").arg(QString::fromStdString(analysis.failure()));
    }
    if (!m_document.measuredBatch()->tolerance()) {
        return tr("The design has no tolerance: give one, so that each reading finds its value.");
    }
    return {};
}

// Gives an empty list when there is no complete network. Callers then find no candidates and no
// needs instead of having to handle a failure.
std::vector<long double> MeterDialog::designValues() const {
    const auto& network = m_document.analysis().worked.network;
    // A pair's parts are read one by one.
    return network && network->complete() ? network->physicalOhm() : std::vector<long double>();
}

QString MeterDialog::ohmText(long double ohms) const {
    return QString::fromStdString(
        design::resistanceText(ohms, kShownDigits, locale().decimalPoint().toStdString()));
}

// Turns one reading into at most one step. The part's value is taken from step.ohm, the watch's
// result, while the reading's own ohms are shown only as long as it settles.
void MeterDialog::take(const matching::MeterReading& reading) {
    const matching::WatchStep step = matching::watchReading(m_watch, reading);
    switch (step.event) {
    case matching::WatchEvent::Settling:
        showStatus(tr("Reading %1…").arg(ohmText(reading.ohm)));
        break;
    case matching::WatchEvent::PartSteady:
        partSteady(step.ohm);
        break;
    // The part was dealt with already, so nothing is done and the message telling the builder to
    // take it away stays up.
    case matching::WatchEvent::PartInPlace:
        break;
    case matching::WatchEvent::OpenCircuit:
        showStatus(tr("Ready: put the next part between the probes."));
        break;
    case matching::WatchEvent::OtherQuantity: {
        const QString quantity = shownMessage(QString::fromStdString(reading.quantity));
        showStatus(tr("The meter reads %1, not ohms: set it to ohms (Ω), without the diode test "
                      "or a relative reading.")
                       .arg(quantity.isEmpty() ? tr("a number without a unit") : quantity),
                   true);
        break;
    }
    }
}

// The number of candidates decides: none keeps the part apart, one lists it, several ask the
// builder. If nominalCandidates() returns 4700 and 4750, the part joins the queue with both; if it
// returns 4700 alone, the part is listed as that. Without a tolerance there are no candidates, so
// the part is kept apart.
void MeterDialog::partSteady(long double measuredOhm) {
    const std::optional<long double> tolerance = m_document.measuredBatch()->tolerance();
    const std::vector<long double> candidates =
        tolerance ? matching::nominalCandidates(designValues(), *tolerance, measuredOhm)
                  : std::vector<long double>();
    if (candidates.empty()) {
        keepApart(measuredOhm);
    } else if (candidates.size() == 1) {
        list(measuredOhm, candidates.front());
    } else {
        m_questions.push_back({measuredOhm, candidates});
        // Called even when an older question is showing: that one stays in front, but its count of
        // waiting parts has to grow.
        showQuestion();
        QApplication::beep();
        showStatus(tr("Which value is the part? Take it away meanwhile; the next one may come."));
    }
}

// Used for a clear match and for an answered question alike. The label is made from the parts
// already in the batch, so it has to be worked out before the part is added.
void MeterDialog::list(long double measuredOhm, long double nominalOhm) {
    MeasuredBatch& batch = *m_document.measuredBatch();
    const matching::MeasuredPart part{
        nominalOhm, measuredOhm,
        matching::nextMeterLabel(m_prefix->text().toStdString(), nominalOhm, batch.parts()), 0};
    // Set before addPart(), so that showNeeds(), run by the batch's changed signal, can already
    // select this value's row.
    m_lastNominal = nominalOhm;
    if (!batch.addPart(part)) {
        showStatus(tr("Not taken: the list holds all the %1 parts it may.")
                       .arg(matching::kMaxMeasuredParts),
                   true);
        return;
    }
    // Counts listed parts only. Of five steady parts with one kept apart and one still in
    // question, m_taken is 3.
    ++m_taken;
    // The last three texts go in with a single arg() call, which fills its places in one pass; a
    // label prefix holding something like %3 is therefore not taken for a place to fill.
    m_lastPart->setText(tr("Part %1: %2, a %3, labelled %4")
                            .arg(batch.parts().size())
                            .arg(ohmText(measuredOhm), ohmText(nominalOhm),
                                 shownMessage(QString::fromStdString(part.label))));
    showStatus(tr("Taken: take the part away, then put the next one between the probes."));
    flash(true);
}

void MeterDialog::keepApart(long double measuredOhm) {
    const std::optional<long double> tolerance = m_document.measuredBatch()->tolerance();
    // The tolerance is a fraction, so 0.01 is shown as 1. The cast is there because QLocale
    // formats double, not long double.
    const QString percent = locale().toString(static_cast<double>(tolerance.value_or(0) * 100));
    const QString text =
        tr("%1: within %2 % of no value of the design").arg(ohmText(measuredOhm), percent);
    m_keptApart->addItem(text);
    m_lastPart->setText(tr("Kept apart: %1. Put the part aside.").arg(text));
    showStatus(tr("Kept apart: take the part away, then put the next one between the probes."),
               true);
    flash(false);
}

// Rebuilds the question from the front of the queue, or hides it when the queue is empty. Call it
// after each change to the queue, as the text also tells how many parts wait.
void MeterDialog::showQuestion() {
    QLayout* answers = m_answers->layout();
    while (QLayoutItem* item = answers->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_questions.empty()) {
        m_questionText->clear();
        m_question->hide();
        return;
    }
    const Question& question = m_questions.front();
    QStringList values;
    // The button's index is captured by value and is the position in the candidates, which is what
    // answer() expects.
    for (std::size_t i = 0; i < question.candidates.size(); ++i) {
        values << ohmText(question.candidates[i]);
        auto* button = new QPushButton(values.back());
        connect(button, &QPushButton::clicked, this, [this, i] { answer(static_cast<int>(i)); });
        answers->addWidget(button);
    }
    auto* apart = new QPushButton(tr("Keep apart"));
    connect(apart, &QPushButton::clicked, this, [this] { answer(-1); });
    answers->addWidget(apart);
    // The front question is not counted as waiting: with three in the queue the text says that 2
    // more wait.
    const QString waiting = m_questions.size() > 1
                                ? tr(" (%1 more parts wait)").arg(m_questions.size() - 1)
                                : QString();
    m_questionText->setText(
        tr("%1 is within the tolerance of %2: which value is it?%3")
            .arg(ohmText(question.measuredOhm), values.join(tr(" and ")), waiting));
    m_question->show();
}

QString MeterDialog::question() const {
    return m_questions.empty() ? QString() : m_questionText->text();
}

// Settles the front question and shows the next. With two candidates, 0 and 1 list the part under
// that value, while -1 or any other number keeps it apart.
void MeterDialog::answer(int choice) {
    if (m_questions.empty()) {
        return;
    }
    // A copy, not a reference, because pop_front() destroys the element and its measured value and
    // candidates are needed after that.
    const Question question = m_questions.front();
    m_questions.pop_front();
    if (choice >= 0 && static_cast<std::size_t>(choice) < question.candidates.size()) {
        list(question.measuredOhm, question.candidates[static_cast<std::size_t>(choice)]);
    } else {
        keepApart(question.measuredOhm);
    }
    showQuestion();
}

QStringList MeterDialog::keptApart() const {
    QStringList texts;
    for (int row = 0; row < m_keptApart->count(); ++row) {
        texts << m_keptApart->item(row)->text();
    }
    return texts;
}

QString MeterDialog::status() const {
    return m_status->text();
}

QString MeterDialog::lastPart() const {
    return m_lastPart->text();
}

// Works out the whole table anew from the design and the batch, so it can be called after a change
// to either. Each setItem() replaces the cell before it, which the table deletes.
void MeterDialog::showNeeds() {
    const MeasuredBatch& batch = *m_document.measuredBatch();
    const std::vector<matching::ValueNeed> needs =
        matching::valueNeeds(designValues(), batch.channels(), batch.parts(), batch.tolerance());
    m_needs->setRowCount(static_cast<int>(needs.size()));
    int stillNeeded = 0;
    int valuesShort = 0;
    for (std::size_t i = 0; i < needs.size(); ++i) {
        const matching::ValueNeed& need = needs[i];
        const int row = static_cast<int>(i);
        const Qt::Alignment right = Qt::AlignRight;
        m_needs->setItem(row, ValueColumn, cell(ohmText(need.nominalOhm), right));
        m_needs->setItem(row, NeededColumn, cell(locale().toString(need.needed), right));
        m_needs->setItem(row, MeasuredColumn, cell(locale().toString(need.usable), right));
        m_needs->setItem(row, StillNeededColumn,
                         cell(locale().toString(need.stillNeeded()), right));
        // A value that has its parts steps back; the one just read shows.
        for (int column = 0; column < NeedColumns && need.stillNeeded() == 0; ++column) {
            m_needs->item(row, column)->setForeground(palette().color(QPalette::PlaceholderText));
        }
        // An exact comparison: it finds the row only as long as the listed value and the need
        // carry the very same number, so neither may be rounded on its way here.
        if (m_lastNominal && need.nominalOhm == *m_lastNominal) {
            m_needs->selectRow(row);
            m_needs->scrollToItem(m_needs->item(row, ValueColumn));
        }
        // Adds up the parts and counts the values lacking some. Needs of 3, 0 and 2 give 5 parts,
        // of 2 of the 3 values.
        stillNeeded += need.stillNeeded();
        valuesShort += need.stillNeeded() > 0 ? 1 : 0;
    }
    const QString problem = designProblem();
    // The problem goes before the totals: a design that gives no values has nothing to add up, and
    // a sum of 0 would claim that every value has its parts.
    if (!problem.isEmpty()) {
        m_needsCaption->setText(problem);
    } else if (stillNeeded == 0) {
        m_needsCaption->setText(
            tr("Every value has the parts the %1 channels need.").arg(batch.channels()));
    } else {
        m_needsCaption->setText(tr("Still needed: %1, of %2 of the %3 values.")
                                    .arg(partsText(stillNeeded))
                                    .arg(valuesShort)
                                    .arg(needs.size()));
    }
}

// The same text again changes nothing and emits nothing, so a meter repeating one reading does not
// flood the listeners. The problem flag thus takes effect only along with a new text.
void MeterDialog::showStatus(const QString& text, bool problem) {
    if (m_status->text() == text) {
        return;
    }
    m_status->setText(text);
    // Starts from the dialog's palette each time, so the colour of an earlier problem does not
    // stay on a plain message.
    QPalette colours = palette();
    if (problem) {
        colours.setColor(QPalette::WindowText, problemTextColour(palette()));
    }
    m_status->setPalette(colours);
    emit statusChanged(text, problem);
}

// A beep, and the part's line lit for a moment: green when it went into the list, the
// problem's colour when it was kept apart.
void MeterDialog::flash(bool listed) {
    QApplication::beep();
    QPalette lit = palette();
    // The colours come from the palette, so the light for a listed part has whatever highlight
    // colour the desktop theme uses.
    lit.setColor(QPalette::Window,
                 listed ? palette().color(QPalette::Highlight) : problemFieldBase(palette()));
    lit.setColor(QPalette::WindowText, listed ? palette().color(QPalette::HighlightedText)
                                              : palette().color(QPalette::WindowText));
    m_lastPart->setPalette(lit);
    m_lastPart->setAutoFillBackground(true);
    // The label is the timer's context, so the call is dropped if the label is gone before the
    // time is up.
    QTimer::singleShot(kFlashMs, m_lastPart, [this] {
        m_lastPart->setAutoFillBackground(false);
        m_lastPart->setPalette(palette());
    });
    emit partTaken(listed);
}

// The meter's side of ending a reading. Start becomes usable again only if the reader no longer
// says it is reading when this signal comes.
void MeterDialog::ended(const QString& why) {
    const QString kept = m_taken == 1
                             ? tr("The part taken stays in the list.")
                             : tr("The %1 taken stay in the list.").arg(partsText(m_taken));
    showStatus(tr("The meter stopped: %1 %2").arg(shownMessage(why), kept), true);
    showReading();
    emit readingEnded();
}

// Stops the reading first, so the meter is not read on behind a closed window.
void MeterDialog::closeEvent(QCloseEvent* event) {
    stopReading();
    QDialog::closeEvent(event);
}

} // namespace stepatt
