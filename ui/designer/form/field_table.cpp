// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/form/field_table.h"

#include "calc/design/design_kinds.h"
#include "calc/design/design_limits.h"
#include "calc/design/design_pipeline.h"
#include "calc/design/field_text.h"
#include "calc/design/quoted_text.h"
#include "calc/network/balanced_parameters.h"
#include "calc/network/kind.h"
#include "calc/network/shared_parameters.h"
#include "calc/series_table.h"
#include "ui/designer/form/parameter_field.h"
#include "ui/designer/form/stepped_field.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <algorithm>
#include <map>
#include <memory>

namespace stepatt {

namespace {

using design::Design;
using design::kDesignLimits;
namespace field = design::field;

// Builds the table of the designer's inputs, pairing the widget of a design field with closures
// that move its value between screen and Design. A read puts the parsed value into the design it
// is handed and returns a message when the value is not valid, nothing when it is; a write goes
// the other way. Fields that act on one another share the taps input, the impedance input, the
// rounding box and a map of remembered roundings, made in designFields() and captured. Reads build
// on earlier ones: the kind must be in the design before the rounding, and the law before its
// positions, step or taps.
constexpr int kTotalDivisions = 1000; // the total steps on a grid of 1 Ω
constexpr int kTotalStepUnits = 1000; // by 1 kΩ
constexpr int kTrialsStepUnits = 1000;

// These are free functions with no class of their own to translate for, so the context is named
// here; translations of this table's words are looked up under it.
QString tr(const char* text) {
    return QCoreApplication::translate("stepatt::DesignFields", text);
}

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

std::string toStd(const QString& text) {
    return text.toStdString();
}

// For the total this gives "Total is ..., not a number of kΩ". The three texts go in with one
// arg() call, so a "%1" typed by the user is not taken for a place to fill.
QString notANumber(const QString& name, const QString& text, const QString& expected) {
    return tr("%1 is %2, not %3").arg(name, fromStd(design::quotedText(toStd(text))), expected);
}

QString percentText(long double percent, std::string_view mark) {
    return fromStd(design::decimalText(percent, mark)) + QStringLiteral(" %");
}

// No problem stays an empty optional, which is what a read returns for a valid value.
std::optional<QString> messageOf(const std::optional<design::DesignProblem>& problem) {
    return problem ? std::optional(fromStd(problem->message)) : std::nullopt;
}

bool hasEqualSteps(const Design& design) {
    return std::holds_alternative<design::EqualSteps>(design.law);
}

// The law must hold equal steps already: std::get throws std::bad_variant_access on a list of
// taps. The reads of the positions and of the dB per step rely on the law's read having put
// EqualSteps there first.
design::EqualSteps& equalSteps(Design& design) {
    return std::get<design::EqualSteps>(design.law);
}

QString viewOf(std::string_view text) {
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The design's kind. A design holds one of the kinds, read from a file or from the form's
// choice of kinds; one that does not is UnknownKind.
const network::Kind& kindOf(const Design& design) {
    return design::designKindNamed(design.kind).networkKind;
}

// Whether the design's kind takes `field`.
std::function<bool(const Design&)> kindUses(network::Field field) {
    // The field is captured by value, so the closure can outlast this call.
    return [field](const Design& design) { return kindOf(design).uses(field); };
}

std::function<bool(const Design&)> kindTakes(const network::Parameter& row) {
    // The row is captured by reference and must outlive the closure; pass one of the network's own
    // constants, not a local copy.
    return [&row](const Design& design) { return kindOf(design).takes(row); };
}

// The form's words for a way of rounding.
QString roundingTitle(network::Rounding rounding) {
    switch (rounding) {
    case network::Rounding::Pair:
        return tr("Best pair");
    case network::Rounding::Search:
        return tr("Search");
    case network::Rounding::Nearest:
        // Nearest leaves the switch for the return below, which also answers for a value outside
        // the enum.
        break;
    }
    return tr("Nearest");
}

// The ways `kind` rounds, each with its name as the design holds it; `chosen` chosen when the
// kind offers it, else the first. A rounding the kind does not offer is shown as well when
// `keep`: the design holds it (a kind that does not round keeps the one of the kind before).
void offerRoundings(QComboBox* box, const network::Kind& kind, const QString& chosen,
                    bool keep = false) {
    // Clearing and refilling moves the current entry about. With signals blocked until the
    // function returns, none of that reaches a listener as the user's choice.
    const QSignalBlocker blocker(box);
    box->clear();
    for (const network::Rounding rounding : kind.roundings()) {
        // The translated title is what the user sees, and the name goes in as the entry's data.
        // Lookups go by the data, so they work in whatever language the titles are.
        box->addItem(roundingTitle(rounding), viewOf(network::roundingName(rounding)));
    }
    // The extra entry needs a name that roundingNamed() knows and that the loop has not added, so
    // no rounding is listed twice. For a kind that offers none, a known name with `keep` gives a
    // box of that one entry.
    if (const auto other = network::roundingNamed(toStd(chosen));
        keep && other && box->findData(chosen) < 0) {
        box->addItem(roundingTitle(*other), chosen);
    }
    // findData() gives -1 for a name not in the box, which max() turns into 0, the first entry. In
    // an empty box index 0 matches nothing and no entry is current.
    box->setCurrentIndex(std::max(0, box->findData(chosen)));
}

// The way of rounding last chosen for each kind that rounds, by the kind's name: a kind chosen
// again rounds as it did, whatever the kinds chosen between offered.
using RoundingChoices = std::map<std::string, QString, std::less<>>;

void rememberRounding(RoundingChoices& choices, const Design& design, const QString& rounding) {
    // A kind that does not round gets no entry, so the rounding it merely carries is never taken
    // for a choice made for it.
    if (kindOf(design).takes(network::kRoundingParameter)) {
        choices[design.kind] = rounding;
    }
}

FormField totalField(QWidget* parent, const QString& mark) {
    auto* input = new SteppedField(parent);
    input->setObjectName(QStringLiteral("total"));
    input->setStepping(kTotalDivisions, kTotalStepUnits, kDesignLimits.totalKohm.lowest,
                       kDesignLimits.totalKohm.highest);
    input->setDecimalMark(mark);
    FormField total{.key = field::kTotalKohm,
                    .label = tr("&Total"),
                    .name = tr("Total"),
                    .input = input,
                    .unit = QStringLiteral("kΩ")};
    // The name is copied into the closure, since `total` itself is a local that is gone once the
    // field is returned.
    total.read = [input, name = total.name](Design& design, const FieldContext& context) {
        const auto value = design::readDecimal(toStd(input->text()), context.mark);
        if (!value) {
            return std::optional(notANumber(name, input->text(), tr("a number of kΩ")));
        }
        // The value goes into the design before its limits are checked, so a design can hold a
        // total out of range; the returned message is what tells the caller not to use it. Text
        // that is no number leaves the old total in place.
        design.totalKohm = *value;
        return messageOf(
            design::checkNumber(field::kTotalKohm, *value, kDesignLimits.totalKohm, context.name));
    };
    total.write = [input](const Design& design, const FieldContext& context) {
        input->setFieldText(fromStd(design::decimalText(design.totalKohm, context.mark)));
    };
    total.usedBy = kindUses(network::Field::Total);
    return total;
}

// The taps input is passed in because choosing the list may fill it; it is the same widget that
// tapsField() reads.
FormField lawField(QWidget* parent, QLineEdit* taps) {
    auto* input = new QComboBox(parent);
    input->setObjectName(QStringLiteral("lawKind"));
    // The entries are told apart by index alone, so they must be added in the order that
    // kEqualStepsEntry and kListOfTapsEntry give.
    input->addItem(tr("Equal steps"));
    input->addItem(tr("List of taps"));
    FormField law{.key = field::kLawKind, .label = tr("&Law"), .name = tr("Law"), .input = input};
    law.typed = false;
    law.usedBy = kindUses(network::Field::Law);
    law.read = [input](Design& design, const FieldContext&) {
        // The law is replaced by a fresh one of the chosen sort, dropping what it held. The fields
        // for positions, step and taps fill it in afterwards; read before this one, their values
        // would be lost.
        if (input->currentIndex() == kListOfTapsEntry) {
            design.law = design::TapList{};
        } else {
            design.law = design::EqualSteps{};
        }
        return std::optional<QString>();
    };
    law.write = [input](const Design& design, const FieldContext&) {
        input->setCurrentIndex(hasEqualSteps(design) ? kEqualStepsEntry : kListOfTapsEntry);
    };
    // A list to start from: the taps of the equal steps on screen.
    law.edited = [input, taps](const std::optional<Design>& last, const FieldContext& context) {
        // The list is filled in just when it is chosen, its input is blank and the last design had
        // equal steps. Taps already typed are never overwritten, and without a last design there
        // is nothing to start from.
        if (input->currentIndex() != kListOfTapsEntry || !taps->text().trimmed().isEmpty() ||
            !last || !hasEqualSteps(*last)) {
            return;
        }
        const design::EqualSteps& steps = std::get<design::EqualSteps>(last->law);
        std::vector<long double> tapDb;
        // The positions count the tap at 0 dB, so 4 positions of 2 dB give 0, 2, 4 and 6.
        // Multiplying by k rather than adding up keeps rounding errors from piling up along the
        // list.
        for (int k = 0; k < steps.positions; ++k) {
            tapDb.push_back(k * steps.dbPerStep);
        }
        // Blocked, the filled-in text does not pass for the user's own edit of the taps.
        const QSignalBlocker blocker(taps);
        taps->setText(fromStd(design::decimalListText(tapDb, context.mark)));
    };
    return law;
}

FormField positionsField(QWidget* parent) {
    auto* input = new SteppedField(parent);
    input->setObjectName(QStringLiteral("positions"));
    input->setStepping(1, 1, static_cast<long double>(kDesignLimits.positions.lowest),
                       static_cast<long double>(kDesignLimits.positions.highest));
    input->setToolTip(tr("The switch's positions; a step lies between two, so there is one "
                         "step fewer (stepatt-report takes the steps: 24 positions are 23)"));
    FormField positions{.key = field::kPositions,
                        .label = tr("&Positions"),
                        .name = tr("Positions"),
                        .input = input};
    // Two separate questions: shownBy asks whether the law is of equal steps, usedBy whether the
    // kind has a law at all.
    positions.shownBy = hasEqualSteps;
    positions.usedBy = kindUses(network::Field::Law);
    positions.read = [input, name = positions.name](Design& design, const FieldContext& context) {
        const auto value = design::readWholeNumber(toStd(input->text()));
        if (!value) {
            return std::optional(notANumber(name, input->text(), tr("a whole number")));
        }
        // Checked before it is kept: a count beyond the limits may be beyond an int too.
        if (auto problem = design::checkCount(field::kPositions, *value, kDesignLimits.positions,
                                              context.name)) {
            return messageOf(problem);
        }
        // The limits were checked just above, so the cast cannot cut the count short. On a message
        // the design keeps the positions it had.
        equalSteps(design).positions = static_cast<int>(*value);
        return std::optional<QString>();
    };
    positions.write = [input](const Design& design, const FieldContext&) {
        // A design with a list of taps has no count to show, so the input keeps its text.
        if (hasEqualSteps(design)) {
            input->setFieldText(
                QString::number(std::get<design::EqualSteps>(design.law).positions));
        }
    };
    return positions;
}

FormField dbPerStepField(QWidget* parent, const QString& mark) {
    auto* input = new SteppedField(parent);
    input->setObjectName(QStringLiteral("dbPerStep"));
    input->setStepping(kDesignLimits.dbPerStepDivisions, 1, kDesignLimits.dbPerStep.lowest,
                       kDesignLimits.dbPerStep.highest);
    input->setDecimalMark(mark);
    FormField dbPerStep{.key = field::kDbPerStep,
                        .label = tr("d&B per step"),
                        .name = tr("dB per step"),
                        .input = input};
    dbPerStep.shownBy = hasEqualSteps;
    dbPerStep.usedBy = kindUses(network::Field::Law);
    dbPerStep.read = [input, name = dbPerStep.name](Design& design, const FieldContext& context) {
        const auto value = design::readDecimal(toStd(input->text()), context.mark);
        if (!value) {
            return std::optional(notANumber(name, input->text(), tr("a number")));
        }
        // Only the text is judged here. A number out of range is stored and no message returned;
        // the check below finds it.
        equalSteps(design).dbPerStep = *value;
        return std::optional<QString>();
    };
    // The dB limits and grid are the law's check.
    dbPerStep.check = [](const Design& design, const FieldContext& context) {
        // The whole law is handed over, so the positions must have been read into it as well
        // before this runs.
        return design::checkLaw(design.law, context.name);
    };
    // As with the positions, a list of taps leaves the input's text alone.
    dbPerStep.write = [input](const Design& design, const FieldContext& context) {
        if (hasEqualSteps(design)) {
            const long double db = std::get<design::EqualSteps>(design.law).dbPerStep;
            input->setFieldText(fromStd(design::decimalText(db, context.mark)));
        }
    };
    return dbPerStep;
}

FormField tapsField(QLineEdit* input, const QString& mark) {
    input->setObjectName(QStringLiteral("taps"));
    // Where the comma is the decimal mark it cannot part the entries too, so the example shows
    // semicolons.
    input->setPlaceholderText(mark == QLatin1String(",") ? tr("0; 1; 2; 4; 6; 10; 20")
                                                         : tr("0, 1, 2, 4, 6, 10, 20"));
    FormField taps{
        .key = field::kTapsDb, .label = tr("T&aps, dB"), .name = tr("The list"), .input = input};
    taps.shownBy = [](const Design& design) { return !hasEqualSteps(design); };
    taps.usedBy = kindUses(network::Field::Law);
    taps.read = [input](Design& design, const FieldContext& context) {
        // The result holds either the numbers or the first thing wrong with them, so no half-read
        // list reaches the design.
        auto list = design::readDecimalList(toStd(input->text()), context.mark);
        if (const auto* problem = std::get_if<design::ListProblem>(&list)) {
            // The problem carries the entry's place in the list, and context.name() turns it into
            // words to open the message with; the reason follows after a comma.
            const std::string entry = context.name({field::kTapsDb, problem->entry}, true);
            return std::optional(fromStd(entry + ", " + problem->reason));
        }
        // The whole law is replaced, so unlike the equal steps' reads this one does not need the
        // law to be a list beforehand. The numbers are moved out of `list`, which is not used
        // again.
        design.law = design::TapList{std::get<std::vector<long double>>(std::move(list))};
        return std::optional<QString>();
    };
    taps.check = [](const Design& design, const FieldContext& context) {
        return design::checkLaw(design.law, context.name);
    };
    taps.write = [input](const Design& design, const FieldContext& context) {
        if (const auto* list = std::get_if<design::TapList>(&design.law)) {
            input->setText(fromStd(design::decimalListText(list->tapDb, context.mark)));
        } else {
            // Emptied rather than kept: lawField() fills the list from the equal steps only while
            // this input is blank, so old taps left here would stop it.
            input->clear();
        }
    };
    return taps;
}

FormField seriesField(QWidget* parent) {
    auto* input = new QComboBox(parent);
    input->setObjectName(QStringLiteral("series"));
    for (const SeriesTable* table : kStandardSeries) {
        const std::string_view name = table->name;
        // The text shown is the series' own name, untranslated, because the read takes it back
        // from the box as the design's series.
        input->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }
    FormField series{
        .key = field::kSeries, .label = tr("&Series"), .name = tr("Series"), .input = input};
    series.typed = false;
    series.read = [input](Design& design, const FieldContext& context) {
        design.series = toStd(input->currentText());
        return messageOf(design::checkSeries(design.series, context.name));
    };
    series.write = [input](const Design& design, const FieldContext&) {
        // The box is not editable, so a name that matches no entry changes nothing and the former
        // choice stays on screen.
        input->setCurrentText(fromStd(design.series));
    };
    return series;
}

FormField loadField(QWidget* parent) {
    auto* input = new QLineEdit(parent);
    input->setObjectName(QStringLiteral("load"));
    input->setPlaceholderText(tr("none (47k, 4k7, 1M)"));
    input->setClearButtonEnabled(true);
    FormField load{
        .key = field::kLoadOhm, .label = tr("Loa&d"), .name = tr("Load"), .input = input};
    load.read = [input, name = load.name](Design& design, const FieldContext& context) {
        const QString text = input->text().trimmed();
        // A blank input and the word for none both mean no load. The load is then reset, so one
        // already in the design passed in does not live on.
        if (text.isEmpty() || text == noToleranceText()) {
            design.loadOhm.reset();
            return std::optional<QString>();
        }
        // The design holds ohms, so 4k7 is stored as 4700. The write shows the number through
        // decimalText(), not the text as it was typed.
        const auto ohms = design::readResistance(toStd(text), context.mark);
        if (!ohms) {
            return std::optional(notANumber(name, text, tr("a resistance such as 47k, 4k7 or 1M")));
        }
        design.loadOhm = *ohms;
        return messageOf(
            design::checkNumber(field::kLoadOhm, *ohms, kDesignLimits.loadOhm, context.name));
    };
    load.write = [input](const Design& design, const FieldContext& context) {
        input->setText(design.loadOhm ? fromStd(design::decimalText(*design.loadOhm, context.mark))
                                      : QString());
    };
    return load;
}

FormField toleranceField(QWidget* parent, const QString& mark) {
    auto* input = new QComboBox(parent);
    input->setObjectName(QStringLiteral("tolerance"));
    input->setEditable(true);
    // The box is editable, and without this policy a percentage confirmed with Enter would be
    // added to the presets.
    input->setInsertPolicy(QComboBox::NoInsert);
    // Completing what is typed would take "0" for the 0.1 % below it.
    input->setCompleter(nullptr);
    input->addItem(noToleranceText());
    for (const long double preset : design::kTolerancePresetsPercent) {
        input->addItem(percentText(preset, toStd(mark)));
    }
    FormField tolerance{.key = field::kTolerancePercent,
                        .label = tr("T&olerance"),
                        .name = tr("Tolerance"),
                        .input = input};
    tolerance.read = [input, name = tolerance.name](Design& design, const FieldContext& context) {
        QString text = input->currentText().trimmed();
        if (text.isEmpty() || text == noToleranceText()) {
            design.tolerancePercent.reset();
            return std::optional<QString>();
        }
        // A preset reads "1 %", and a typed value may leave the sign out. One sign is cut off the
        // end; the blank before it stays in the text given to readDecimal().
        if (text.endsWith(QLatin1Char('%'))) {
            text.chop(1);
        }
        const auto percent = design::readDecimal(toStd(text), context.mark);
        if (!percent) {
            // The message quotes the box's full text, with the percent sign that was cut from
            // `text`.
            return std::optional(notANumber(name, input->currentText(), tr("a percentage")));
        }
        design.tolerancePercent = *percent;
        return messageOf(design::checkNumber(field::kTolerancePercent, *percent,
                                             kDesignLimits.tolerancePercent, context.name));
    };
    tolerance.write = [input](const Design& design, const FieldContext& context) {
        // In an editable box this sets the text itself, so a tolerance that is none of the presets
        // is shown too.
        input->setCurrentText(design.tolerancePercent
                                  ? percentText(*design.tolerancePercent, context.mark)
                                  : noToleranceText());
    };
    return tolerance;
}

FormField trialsField(QWidget* parent) {
    auto* input = new SteppedField(parent);
    input->setObjectName(QStringLiteral("trials"));
    input->setStepping(1, kTrialsStepUnits, static_cast<long double>(kDesignLimits.trials.lowest),
                       static_cast<long double>(kDesignLimits.trials.highest));
    FormField trials{
        .key = field::kTrials, .label = tr("T&rials"), .name = tr("Trials"), .input = input};
    // Trials mean nothing without a tolerance; they are kept for when one is given.
    trials.usedBy = [](const Design& design) { return design.tolerancePercent.has_value(); };
    trials.read = [input, name = trials.name](Design& design, const FieldContext& context) {
        const auto value = design::readWholeNumber(toStd(input->text()));
        if (!value) {
            return std::optional(notANumber(name, input->text(), tr("a whole number")));
        }
        // Stored before the check, as the total is: a count out of range is in the design when the
        // message comes back.
        design.trials = *value;
        return messageOf(
            design::checkCount(field::kTrials, *value, kDesignLimits.trials, context.name));
    };
    trials.write = [input](const Design& design, const FieldContext&) {
        input->setFieldText(QString::number(design.trials));
    };
    return trials;
}

// `impedance` and `rounding` must be the very widgets of those two fields, for a change of kind
// refills them. The remembered roundings are only looked up here; roundingField() writes them.
FormField kindField(QWidget* parent, QLineEdit* impedance, QComboBox* rounding,
                    std::shared_ptr<const RoundingChoices> roundings) {
    auto* input = new QComboBox(parent);
    input->setObjectName(QStringLiteral("kind"));
    for (const network::Kind* kind : network::kinds()) {
        // The title is for the user; the name in the data is what the design stores and what the
        // write searches for.
        input->addItem(viewOf(kind->title()), viewOf(kind->name()));
    }
    FormField field{.key = field::kKind, .label = tr("&Kind"), .name = tr("Kind"), .input = input};
    field.typed = false;
    field.read = [input](Design& design, const FieldContext&) {
        design.kind = toStd(input->currentData().toString());
        return std::optional<QString>();
    };
    field.write = [input](const Design& design, const FieldContext&) {
        // A kind that is not in the box shows the first entry instead of none.
        input->setCurrentIndex(std::max(0, input->findData(fromStd(design.kind))));
    };
    // The new kind's ways of rounding, the one it had chosen if any; and for a kind designed for
    // an impedance, the series chain's total on screen as the impedance to start from.
    field.edited = [input, impedance, rounding, roundings](const std::optional<Design>& last,
                                                           const FieldContext& context) {
        // A design made just to carry the name, since kindOf() looks the kind up from a design.
        Design chosen;
        chosen.kind = toStd(input->currentData().toString());
        const network::Kind& kind = kindOf(chosen);
        const auto remembered = roundings->find(chosen.kind);
        // Without a remembered rounding the one now in the box is tried. `keep` is left false, so
        // if the new kind does not offer it, its first one is chosen: moving with Search to a kind
        // that offers Nearest and Best pair selects whichever of those two it lists first.
        offerRoundings(rounding, kind,
                       remembered != roundings->end() ? remembered->second
                                                      : rounding->currentData().toString());
        // An impedance already typed is kept, and without a last design there is no total to take.
        if (kind.takes(network::kImpedanceParameter) && impedance->text().trimmed().isEmpty() &&
            last) {
            const QSignalBlocker blocker(impedance);
            // The total is in kΩ and the impedance in ohms, so a total of 10 becomes 10000.
            impedance->setText(fromStd(design::decimalText(last->totalKohm * 1000, context.mark)));
        }
    };
    return field;
}

// The rounding's row, its choices those of the design's kind, each remembered for its kind.
FormField roundingField(QComboBox* input, std::shared_ptr<RoundingChoices> roundings) {
    const network::Parameter& row = network::kRoundingParameter;
    input->setObjectName(viewOf(row.widgetName));
    // The table's words are string_views, copied to std::string for a null-terminated text. The
    // copy lives until tr() has returned its own QString, so no pointer is left behind.
    FormField field{.key = row.key,
                    .label = tr(std::string(row.label).c_str()),
                    .name = tr(std::string(row.name).c_str()),
                    .input = input};
    field.typed = false;
    field.usedBy = kindTakes(row);
    field.read = [input, roundings, &row](Design& design, const FieldContext&) {
        design.parameters.setChoice(row, toStd(input->currentData().toString()));
        // Remembered under design.kind, so the kind must have been read into this design first, or
        // the choice is filed under another kind's name.
        rememberRounding(*roundings, design, input->currentData().toString());
        return std::optional<QString>();
    };
    // A design given (opened, undone to) holds the rounding each kind starts from.
    field.write = [input, roundings, &row](const Design& design, const FieldContext&) {
        const QString rounding = fromStd(design.parameters.choice(row));
        // `keep` is true, so the box can show what the design holds even if its kind does not
        // offer it; otherwise the next read would put a different rounding into the design.
        offerRoundings(input, kindOf(design), rounding, true);
        // Cleared before the new entry goes in, so choices made under the former design do not
        // carry over; after this at most the design's own kind is remembered.
        roundings->clear();
        rememberRounding(*roundings, design, rounding);
    };
    return field;
}

// Where the rows of a kind's own go in the form: every row but those the form places beside the
// common fields (the impedance beside the total, the rounding beside the series, the source
// beside the load).
bool placedByKind(const network::Parameter* row) {
    // Rows are compared by address, so the table must hand out the constants themselves; a copy
    // with equal contents would count as a kind's own and get a second row.
    return row != &network::kImpedanceParameter && row != &network::kRoundingParameter &&
           row != &network::kSourceParameter;
}

// Empty for single values; a threshold makes each value that errs by more than it two parts.
FormField twoPartField(QWidget* parent, const QString& mark) {
    auto* input = new QLineEdit(parent);
    input->setObjectName(QStringLiteral("twoPart"));
    input->setPlaceholderText(tr("none (0%1 1)").arg(mark));
    input->setClearButtonEnabled(true);
    input->setToolTip(tr("Each value whose nearest single value errs by more than this becomes "
                         "two values of the series in series or in parallel; empty for single "
                         "values"));
    FormField field{.key = field::kTwoPartAbovePercent,
                    .label = tr("T&wo parts"),
                    .name = tr("Two parts"),
                    .input = input,
                    .unit = QStringLiteral("%")};
    field.read = [input, name = field.name](Design& design, const FieldContext& context) {
        const QString text = input->text().trimmed();
        // Blank means no threshold, stored as an empty optional and so distinct from a threshold
        // of 0.
        if (text.isEmpty()) {
            design.twoPartAbovePercent.reset();
            return std::optional<QString>();
        }
        const auto value = design::readDecimal(toStd(text), context.mark);
        if (!value) {
            return std::optional(notANumber(name, text, tr("a number of percent")));
        }
        design.twoPartAbovePercent = *value;
        return messageOf(design::checkNumber(field::kTwoPartAbovePercent, *value,
                                             kDesignLimits.twoPartAbovePercent, context.name));
    };
    field.write = [input](const Design& design, const FieldContext& context) {
        input->setText(design.twoPartAbovePercent
                           ? fromStd(design::decimalText(*design.twoPartAbovePercent, context.mark))
                           : QString());
    };
    return field;
}

FormField capacitanceField(QWidget* parent) {
    auto* input = new QLineEdit(parent);
    input->setObjectName(QStringLiteral("capacitance"));
    input->setPlaceholderText(tr("none"));
    input->setClearButtonEnabled(true);
    input->setToolTip(tr("The capacitance across the output: the cable's and the next stage's "
                         "input's"));
    FormField field{.key = field::kCapacitancePf,
                    .label = tr("&Capacitance"),
                    .name = tr("Capacitance"),
                    .input = input,
                    .unit = QStringLiteral("pF")};
    field.read = [input, name = field.name](Design& design, const FieldContext& context) {
        const QString text = input->text().trimmed();
        // Blank is no capacitance given, not 0 pF, and the write shows it as blank again.
        if (text.isEmpty()) {
            design.capacitancePf.reset();
            return std::optional<QString>();
        }
        const auto value = design::readDecimal(toStd(text), context.mark);
        if (!value) {
            return std::optional(notANumber(name, text, tr("a number of pF")));
        }
        design.capacitancePf = *value;
        return messageOf(design::checkNumber(field::kCapacitancePf, *value,
                                             kDesignLimits.capacitancePf, context.name));
    };
    field.write = [input](const Design& design, const FieldContext& context) {
        input->setText(design.capacitancePf
                           ? fromStd(design::decimalText(*design.capacitancePf, context.mark))
                           : QString());
    };
    return field;
}

// Whether the design's kind has the balanced form named `choice`: every kind the legs.
bool kindHasForm(const Design& design, std::string_view choice) {
    // Any name but the H form's is true without asking the kind. The H form depends on whether the
    // kind splits its series arms.
    return choice != network::balancedFormName(network::BalancedForm::H) ||
           kindOf(design).splitsSeriesArms();
}

// The balanced form, every kind's; the H form offered only where the kind splits its series arms.
FormField balancedField(QWidget* parent, const QString& mark) {
    auto* input = new QComboBox(parent);
    FormField field = parameterField(network::kBalancedParameter, parent, mark, input);
    field.usedBy = nullptr; // by every kind, though none holds it in its table
    // The capture copies the write that parameterField() made before this closure replaces it, so
    // the call at the end reaches the former one and not itself.
    field.write = [input, write = field.write](const Design& design, const FieldContext& context) {
        // The cast relies on the box still having the QStandardItemModel a QComboBox creates for
        // itself; another model set on it would make the cast invalid.
        auto* model = static_cast<QStandardItemModel*>(input->model());
        for (int i = 0; i < model->rowCount(); ++i) {
            // The entry's text is compared with the form's name, so the texts must stay those
            // names and not be translated. Disabling stops the user from picking an entry; the
            // write below can still select it for a design that holds it.
            model->item(i)->setEnabled(kindHasForm(design, toStd(model->item(i)->text())));
        }
        write(design, context);
    };
    return field;
}

// The load's common-mode impedance, a balanced design's.
FormField commonModeField(QWidget* parent, const QString& mark) {
    FormField field = parameterField(network::kCommonModeParameter, parent, mark);
    // Asked of the design and not of its kind: the field is in use when balancedInputs() has
    // something to give.
    field.usedBy = [](const Design& design) { return design::balancedInputs(design).has_value(); };
    return field;
}

} // namespace

// Shown as the tolerance's first entry and compared with by the reads of the tolerance and the
// load, so the word typed into either means no value.
QString noToleranceText() {
    return tr("none");
}

std::vector<FormField> designFields(QWidget* parent, const QString& mark) {
    // These three are made ahead of their own fields because the law and the kind, earlier in the
    // table, need to fill them. Each is then handed to one field as its input, so no second widget
    // appears for it.
    auto* taps = new QLineEdit(parent);
    auto* impedance = new QLineEdit(parent);
    auto* rounding = new QComboBox(parent);
    // Shared by the closures of the kind and the rounding, it lives as long as any of them and so
    // outlasts this call.
    const auto roundings = std::make_shared<RoundingChoices>();
    std::vector<FormField> fields;
    // First, because the rounding's read files its choice under the kind, and the usedBy of other
    // fields asks the design for it.
    fields.push_back(kindField(parent, impedance, rounding, roundings));
    fields.push_back(totalField(parent, mark));
    fields.push_back(parameterField(network::kImpedanceParameter, parent, mark, impedance));
    // Ahead of the positions, the dB per step and the taps, whose values go into the law this one
    // starts.
    fields.push_back(lawField(parent, taps));
    fields.push_back(positionsField(parent));
    fields.push_back(dbPerStepField(parent, mark));
    fields.push_back(tapsField(taps, mark));
    for (const network::Parameter* row : network::everyKindParameter()) {
        // The rows skipped here are the impedance, placed above, and the rounding and the source,
        // placed below; a row added to placedByKind() needs a place of its own in this list or it
        // is not shown.
        if (placedByKind(row)) {
            fields.push_back(parameterField(*row, parent, mark));
        }
    }
    fields.push_back(seriesField(parent));
    fields.push_back(roundingField(rounding, roundings));
    fields.push_back(twoPartField(parent, mark));
    fields.push_back(loadField(parent));
    fields.push_back(parameterField(network::kSourceParameter, parent, mark));
    fields.push_back(capacitanceField(parent));
    fields.push_back(balancedField(parent, mark));
    fields.push_back(commonModeField(parent, mark));
    fields.push_back(toleranceField(parent, mark));
    fields.push_back(trialsField(parent));
    return fields;
}

} // namespace stepatt
