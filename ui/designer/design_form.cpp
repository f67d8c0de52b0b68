// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/design_form.h"

#include "calc/design/design_check.h"
#include "calc/design/design_limits.h"
#include "calc/design/field_text.h"
#include "calc/design/quoted_text.h"
#include "calc/series_table.h"
#include "ui/designer/stepped_field.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace stepatt {

namespace {

using design::Design;
using design::kDesignLimits;

// Turns the text of the form's fields into a checked Design, and a Design back into text. Edits
// end in fieldEdited(), which runs check(): the old reasons are cleared, readFields() parses and
// marks each field, and design::checkDesign() then judges the whole. Only a design that passes
// both is kept in m_design and announced. setDesign() goes the other way, holding back the checks
// with m_settingDesign until the fields are written, then checking once.
constexpr int kTotalDivisions = 1000; // the total steps on a grid of 1 Ω
constexpr int kTotalStepUnits = 1000; // by 1 kΩ
constexpr int kTrialsStepUnits = 1000;
// Compared as text in check() and readFields(), so the entry in the box must stay exactly this
// word; it is not translated for that reason.
const QString kNoTolerance = QStringLiteral("none");

QString percentText(long double percent, const std::string& mark) {
    return QString::fromStdString(design::decimalText(percent, mark)) + QStringLiteral(" %");
}

// The reason as the form shows it: the field named by its label instead of its file name, the
// entries of a taps list counted from 1.
QString reasonText(const std::string& field, const std::string& message, const QString& label) {
    std::string reason = message;
    // An entry of the list ("law.taps_db[2]") is named as an entry, below.
    if (reason.starts_with(field) && field.find('[') == std::string::npos) {
        // With an empty field and label, as readFields() passes for a list it cannot read, this
        // replaces nothing with nothing and leaves the message as it is.
        reason.replace(0, field.size(), label.toStdString());
    }
    const std::string entry = std::string(design::field::kTapsDb) + "[";
    // The message counts entries from 0, the form from 1: "law.taps_db[2]" becomes "entry 3". The
    // replacement no longer holds the searched text, so looking again from the start comes to an
    // end.
    for (std::size_t at = reason.find(entry); at != std::string::npos; at = reason.find(entry)) {
        const std::size_t close = reason.find(']', at);
        if (close == std::string::npos) {
            break;
        }
        // stoul stops at the bracket, so "2] ..." reads as 2; a digit must come first, or it
        // throws.
        const std::size_t index = std::stoul(reason.substr(at + entry.size()));
        reason.replace(at, close + 1 - at, "entry " + std::to_string(index + 1));
    }
    if (reason.starts_with("entry ")) {
        reason.front() = 'E';
    }
    return QString::fromStdString(reason);
}

// All three texts go in through one arg() call, so a "%2" typed by the user is not taken for a
// placeholder. `expected` is UTF-8, since it may hold "kΩ".
QString notANumber(const QString& label, const QString& text, const char* expected) {
    return QStringLiteral("%1 is %2, not %3")
        .arg(label, QString::fromStdString(design::quotedText(text.toStdString())),
             QString::fromUtf8(expected));
}

} // namespace

// The order matters: arrangeFields() needs the widgets and their object names, and check(), run at
// the end of setDesign(), needs the pointers to the reasons that arrangeFields() sets. The form
// thus starts with the default design already checked.
DesignForm::DesignForm(QWidget* parent) : QWidget(parent) {
    createFields();
    arrangeFields();
    connectFields();
    setDesign(Design{});
}

DesignForm::~DesignForm() = default;

std::string DesignForm::mark() const {
    return locale().decimalPoint().toStdString();
}

void DesignForm::createFields() {
    const QString localMark = locale().decimalPoint();
    m_total = new SteppedField(this);
    // 1000 divisions to the kΩ make a grid of 1 Ω, and a step of 1000 of them is 1 kΩ.
    m_total->setStepping(kTotalDivisions, kTotalStepUnits, kDesignLimits.totalKohm.lowest,
                         kDesignLimits.totalKohm.highest);
    m_total->setDecimalMark(localMark);

    m_lawKind = new QComboBox(this);
    // The entries must stand in the order of kUniformLaw (0) and kTapsLaw (1), since the code
    // compares the box's index with these.
    m_lawKind->addItem(tr("Equal steps"));
    m_lawKind->addItem(tr("List of taps"));

    m_lawPages = new QStackedWidget(this);
    m_positions = new SteppedField(this);
    m_positions->setStepping(1, 1, static_cast<long double>(kDesignLimits.positions.lowest),
                             static_cast<long double>(kDesignLimits.positions.highest));
    m_dbPerStep = new SteppedField(this);
    m_dbPerStep->setStepping(kDesignLimits.dbPerStepDivisions, 1, kDesignLimits.dbPerStep.lowest,
                             kDesignLimits.dbPerStep.highest);
    m_dbPerStep->setDecimalMark(localMark);
    m_taps = new QLineEdit(this);
    // Where the comma is the decimal mark it cannot also part the entries, so the example uses
    // semicolons there.
    m_taps->setPlaceholderText(localMark == QLatin1String(",") ? tr("0; 1; 2; 4; 6; 10; 20")
                                                               : tr("0, 1, 2, 4, 6, 10, 20"));

    m_series = new QComboBox(this);
    for (const SeriesTable* series : kStandardSeries) {
        const std::string_view name = series->name;
        // A string_view need not end in a null character, so its length is passed along.
        m_series->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }

    m_load = new QLineEdit(this);
    m_load->setPlaceholderText(tr("none (47k, 4k7, 1M)"));
    m_load->setClearButtonEnabled(true);

    m_tolerance = new QComboBox(this);
    m_tolerance->setEditable(true);
    // A tolerance typed by hand is used but not added to the entries, which stay "none" and the
    // presets.
    m_tolerance->setInsertPolicy(QComboBox::NoInsert);
    m_tolerance->addItem(kNoTolerance);
    for (const long double preset : design::kTolerancePresetsPercent) {
        m_tolerance->addItem(percentText(preset, localMark.toStdString()));
    }

    m_trials = new SteppedField(this);
    m_trials->setStepping(1, kTrialsStepUnits,
                          static_cast<long double>(kDesignLimits.trials.lowest),
                          static_cast<long double>(kDesignLimits.trials.highest));

    // arrangeFields() names each reason label after its field, "total" giving "totalReason", so
    // these names have to be set before it runs.
    m_total->setObjectName(QStringLiteral("total"));
    m_lawKind->setObjectName(QStringLiteral("lawKind"));
    m_positions->setObjectName(QStringLiteral("positions"));
    m_dbPerStep->setObjectName(QStringLiteral("dbPerStep"));
    m_taps->setObjectName(QStringLiteral("taps"));
    m_series->setObjectName(QStringLiteral("series"));
    m_load->setObjectName(QStringLiteral("load"));
    m_tolerance->setObjectName(QStringLiteral("tolerance"));
    m_trials->setObjectName(QStringLiteral("trials"));
}

void DesignForm::arrangeFields() {
    auto* layout = new QFormLayout(this);
    layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->setRowWrapPolicy(QFormLayout::DontWrapRows);
    m_problems.reserve(7);
    // Each field with its reason below it, in a column of its own.
    const auto fieldWithReason = [this](QWidget* field, QWidget* parent) {
        auto* column = new QWidget(parent);
        auto* columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        columnLayout->setSpacing(2);
        field->setParent(column);
        columnLayout->addWidget(field);
        auto* reason = new QLabel(column);
        reason->setObjectName(field->objectName() + QStringLiteral("Reason"));
        columnLayout->addWidget(reason);
        m_problems.emplace_back(field, reason);
        return column;
    };

    auto* total = new QWidget(this);
    auto* totalLayout = new QHBoxLayout(total);
    totalLayout->setContentsMargins(0, 0, 0, 0);
    totalLayout->addWidget(fieldWithReason(m_total, total), 1);
    totalLayout->addWidget(new QLabel(QStringLiteral("kΩ"), total), 0, Qt::AlignTop);
    layout->addRow(tr("&Total"), total);
    layout->addRow(tr("&Law"), m_lawKind);

    auto* uniformPage = new QWidget(m_lawPages);
    auto* uniformLayout = new QFormLayout(uniformPage);
    uniformLayout->setContentsMargins(0, 0, 0, 0);
    uniformLayout->addRow(tr("&Positions"), fieldWithReason(m_positions, uniformPage));
    uniformLayout->addRow(tr("dB per &step"), fieldWithReason(m_dbPerStep, uniformPage));
    auto* tapsPage = new QWidget(m_lawPages);
    auto* tapsLayout = new QFormLayout(tapsPage);
    tapsLayout->setContentsMargins(0, 0, 0, 0);
    tapsLayout->addRow(tr("T&aps, dB"), fieldWithReason(m_taps, tapsPage));
    // lawKindChosen() uses the law box's index as the page number, so the pages must be added in
    // the order of that box's entries.
    m_lawPages->addWidget(uniformPage);
    m_lawPages->addWidget(tapsPage);
    layout->addRow(m_lawPages);

    // Like the law kind, the series is picked from a list that takes no typing, so it has no
    // reason label.
    layout->addRow(tr("&Series"), m_series);
    layout->addRow(tr("Loa&d"), fieldWithReason(m_load, this));
    layout->addRow(tr("T&olerance"), fieldWithReason(m_tolerance, this));
    layout->addRow(tr("T&rials"), fieldWithReason(m_trials, this));

    // The indexes follow the order of the fieldWithReason() calls above: total is 0, positions 1,
    // and so on to trials, 6. A new field in between shifts those after it. The vector must not
    // grow from here on, as a reallocation would leave these pointers dangling.
    m_totalProblem = &m_problems[0];
    m_positionsProblem = &m_problems[1];
    m_dbPerStepProblem = &m_problems[2];
    m_tapsProblem = &m_problems[3];
    m_loadProblem = &m_problems[4];
    m_toleranceProblem = &m_problems[5];
    m_trialsProblem = &m_problems[6];
}

void DesignForm::connectFields() {
    for (SteppedField* field : {m_total, m_positions, m_dbPerStep, m_trials}) {
        connect(field, &SteppedField::fieldTextChanged, this, &DesignForm::fieldEdited);
    }
    for (QLineEdit* field : {m_taps, m_load}) {
        connect(field, &QLineEdit::textChanged, this, &DesignForm::fieldEdited);
    }
    connect(m_tolerance, &QComboBox::currentTextChanged, this, &DesignForm::fieldEdited);
    connect(m_series, &QComboBox::currentIndexChanged, this, &DesignForm::fieldEdited);
    // The law kind has a slot of its own, which changes the page first and then goes on to
    // fieldEdited() like the other fields.
    connect(m_lawKind, &QComboBox::currentIndexChanged, this, &DesignForm::lawKindChosen);
}

void DesignForm::lawKindChosen(int kind) {
    m_lawPages->setCurrentIndex(kind);
    // A list to start from: the taps of the equal steps on screen.
    if (kind == kTapsLaw && m_taps->text().trimmed().isEmpty() && m_design) {
        if (const auto* uniform = std::get_if<design::EqualSteps>(&m_design->law)) {
            std::vector<long double> taps;
            // The first position is 0 dB: 4 positions at 2 dB per step give 0, 2, 4, 6.
            for (int k = 0; k < uniform->positions; ++k) {
                taps.push_back(k * uniform->dbPerStep);
            }
            // Without the blocker setText() would run fieldEdited() by itself, and the call at the
            // end would send edited() a second time.
            const QSignalBlocker blocker(m_taps);
            m_taps->setText(QString::fromStdString(design::decimalListText(taps, mark())));
        }
    }
    fieldEdited();
}

void DesignForm::setDesign(const Design& design) {
    const std::string m = mark();
    // The setters below send change signals. Until the last field is written the form mixes the
    // old design with the new one, so fieldEdited() must ignore them.
    m_settingDesign = true;
    m_total->setFieldText(QString::fromStdString(design::decimalText(design.totalKohm, m)));
    if (const auto* uniform = std::get_if<design::EqualSteps>(&design.law)) {
        m_positions->setFieldText(QString::number(uniform->positions));
        m_dbPerStep->setFieldText(
            QString::fromStdString(design::decimalText(uniform->dbPerStep, m)));
        // An emptied list lets lawKindChosen() fill it from this design's steps when the user next
        // switches to taps.
        m_taps->clear();
        m_lawKind->setCurrentIndex(kUniformLaw);
    } else {
        // Written before the law kind is switched: lawKindChosen() would otherwise find the list
        // empty and could fill it from the previous design's equal steps.
        m_taps->setText(QString::fromStdString(
            design::decimalListText(std::get<design::TapList>(design.law).tapDb, m)));
        m_lawKind->setCurrentIndex(kTapsLaw);
    }
    // The box is not editable, so this selects the entry with that text; a name that is not among
    // the entries leaves the selection as it was.
    m_series->setCurrentText(QString::fromStdString(design.series));
    m_load->setText(design.loadOhm ? QString::fromStdString(design::decimalText(*design.loadOhm, m))
                                   : QString());
    m_tolerance->setCurrentText(design.tolerancePercent ? percentText(*design.tolerancePercent, m)
                                                        : kNoTolerance);
    m_trials->setFieldText(QString::number(design.trials));
    m_seed = design.seed;
    m_settingDesign = false;
    // An empty m_design also makes check() send validityChanged(true) for a valid design, even if
    // the form was valid before.
    m_design.reset(); // so that the check below gives the design out even when it is the same
    check();
}

void DesignForm::fieldEdited() {
    if (m_settingDesign) {
        return;
    }
    // Runs before edited() is sent, so a listener that asks for design() or problems() gets the
    // state after the edit.
    check();
    emit edited();
}

void DesignForm::check() {
    // Taken before m_design is touched: validityChanged is sent on a change of state, not on each
    // edit.
    const bool wasValid = m_design.has_value();
    for (FieldProblem& problem : m_problems) {
        problem.clear();
    }
    std::optional<Design> design = readFields();
    if (design) {
        // Reached only when each field has passed by itself, so this finds what is wrong with the
        // values taken together.
        if (const auto problem = design::checkDesign(*design)) {
            showProblem(problem->field, problem->message);
            design.reset();
        }
    }
    // Trials can be edited only with a tolerance given. Otherwise the field is disabled but keeps
    // its text, which readFields() still reads.
    m_trials->setEnabled(m_tolerance->currentText().trimmed() != kNoTolerance &&
                         !m_tolerance->currentText().trimmed().isEmpty());
    if (!design) {
        m_design.reset();
        if (wasValid) {
            emit validityChanged(false);
        }
        return;
    }
    // Compares values, not text, so an edit that leaves the design equal to the last one announces
    // nothing. After an invalid state m_design is empty, so even the same values count as a
    // change.
    const bool changed = !m_design || !(*m_design == *design);
    m_design = std::move(design);
    // m_design is already stored, so listeners to either signal can read design(); validity is
    // announced ahead of the design.
    if (!wasValid) {
        emit validityChanged(true);
    }
    if (changed) {
        emit designChanged(*m_design);
    }
}

// Reads every field, marking those that do not hold a number, or whose number is out of its
// limits; a design only when all of them hold one within them.
std::optional<Design> DesignForm::readFields() {
    const std::string m = mark();
    Design design;
    bool complete = true;
    // Marks the field but does not stop the reading, so one pass shows the reasons of all the
    // fields at fault.
    const auto fail = [&complete](FieldProblem* problem, const QString& reason) {
        problem->show(reason);
        complete = false;
    };
    const auto checked = [&](FieldProblem* problem, const QString& label,
                             std::optional<design::DesignProblem> found) {
        if (found) {
            fail(problem, reasonText(found->field, found->message, label));
        }
    };

    if (const auto total = design::readDecimal(m_total->text().toStdString(), m)) {
        design.totalKohm = *total;
        checked(m_totalProblem, tr("Total"),
                design::checkNumber(design::field::kTotalKohm, *total, kDesignLimits.totalKohm));
    } else {
        fail(m_totalProblem, notANumber(tr("Total"), m_total->text(), "a number of kΩ"));
    }

    // Only the law on the visible page is read; text left on the other page cannot hold the design
    // back.
    if (m_lawKind->currentIndex() == kUniformLaw) {
        design::EqualSteps law;
        const auto positions = design::readWholeNumber(m_positions->text().toStdString());
        const auto db = design::readDecimal(m_dbPerStep->text().toStdString(), m);
        // True only while both numbers are usable. Positions out of their limits clear it, so that
        // checkLaw() does not judge a law whose count was never set and show its complaint under
        // the dB field.
        bool lawRead = positions && db;
        if (!positions) {
            fail(m_positionsProblem,
                 notANumber(tr("Positions"), m_positions->text(), "a whole number"));
        } else if (const auto found = design::checkCount(design::field::kPositions, *positions,
                                                         kDesignLimits.positions)) {
            checked(m_positionsProblem, tr("Positions"), found);
            lawRead = false;
        } else {
            // Narrowed to int only once the count is known to be within its limits.
            law.positions = static_cast<int>(*positions);
        }
        if (!db) {
            fail(m_dbPerStepProblem,
                 notANumber(tr("dB per step"), m_dbPerStep->text(), "a number"));
        } else {
            law.dbPerStep = *db;
        }
        // The dB limits and grid are the law's check; the positions are within theirs here.
        if (lawRead) {
            if (const auto found = design::checkLaw(law)) {
                checked(m_dbPerStepProblem, tr("dB per step"), found);
            }
        }
        design.law = law;
    } else {
        const auto list = design::readDecimalList(m_taps->text().toStdString(), m);
        if (const auto* problem = std::get_if<design::ListProblem>(&list)) {
            fail(m_tapsProblem, reasonText("", problem->message, QString()));
        } else {
            design::TapList law{std::get<std::vector<long double>>(list)};
            if (const auto found = design::checkLaw(law)) {
                // "The list" replaces the field name when the problem concerns the list as a
                // whole; a problem with one tap is named by its entry, such as "Entry 3".
                fail(m_tapsProblem, reasonText(found->field, found->message, tr("The list")));
            }
            design.law = std::move(law);
        }
    }

    design.series = m_series->currentText().toStdString();

    const QString load = m_load->text().trimmed();
    // An empty field and the word "none" both mean no load: loadOhm stays unset and nothing is
    // marked.
    if (!load.isEmpty() && load != kNoTolerance) {
        if (const auto ohms = design::readResistance(load.toStdString(), m)) {
            design.loadOhm = *ohms;
            checked(m_loadProblem, tr("Load"),
                    design::checkNumber(design::field::kLoadOhm, *ohms, kDesignLimits.loadOhm));
        } else {
            fail(m_loadProblem,
                 notANumber(tr("Load"), load, "a resistance such as 47k, 4k7 or 1M"));
        }
    }

    QString tolerance = m_tolerance->currentText().trimmed();
    if (!tolerance.isEmpty() && tolerance != kNoTolerance) {
        // The sign is optional. The entries read like "5 %", as percentText() writes them, while
        // the parser is given the text without the sign.
        if (tolerance.endsWith(QLatin1Char('%'))) {
            tolerance.chop(1);
        }
        if (const auto percent = design::readDecimal(tolerance.toStdString(), m)) {
            design.tolerancePercent = *percent;
            checked(m_toleranceProblem, tr("Tolerance"),
                    design::checkNumber(design::field::kTolerancePercent, *percent,
                                        kDesignLimits.tolerancePercent));
        } else {
            fail(m_toleranceProblem,
                 notANumber(tr("Tolerance"), m_tolerance->currentText(), "a percentage"));
        }
    }

    if (const auto trials = design::readWholeNumber(m_trials->text().toStdString())) {
        design.trials = *trials;
        checked(m_trialsProblem, tr("Trials"),
                design::checkCount(design::field::kTrials, *trials, kDesignLimits.trials));
    } else {
        fail(m_trialsProblem, notANumber(tr("Trials"), m_trials->text(), "a whole number"));
    }

    // The seed has no field, so the one from the last setDesign() is carried over; an edit on the
    // form does not change it.
    design.seed = m_seed;
    if (!complete) {
        return std::nullopt;
    }
    return design;
}

// The field name is passed as its own label, so the reason shown at the total still says which
// value it is about.
void DesignForm::showProblem(const std::string& field, const std::string& message) {
    // A check of the whole design that the single fields passed: shown at the total, the
    // first field, so that it is never lost.
    m_totalProblem->show(reasonText(field, message, QString::fromStdString(field)));
}

QStringList DesignForm::problems() const {
    QStringList reasons;
    for (const FieldProblem& problem : m_problems) {
        if (problem.isShown()) {
            reasons << problem.reason();
        }
    }
    return reasons;
}

void DesignForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new palette, such as a change to a dark theme, arrives here, and each field's mark is
    // refreshed to follow it.
    if (event->type() == QEvent::PaletteChange) {
        for (FieldProblem& problem : m_problems) {
            problem.refresh();
        }
    }
}

} // namespace stepatt
