// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design.h"
#include "calc/design/design_check.h"
#include "calc/design/design_kinds.h"
#include "calc/network/relay.h"
#include "tests/support/offscreen_main.h"
#include "ui/designer/form/design_form.h"
#include "ui/designer/form/stepped_field.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <functional>

using namespace stepatt;
using design::Design;

// Drives the design form through its own widgets, as a user at the screen would, and checks what
// it then gives out: a design with a change signal, or a marked field with its reason. The larger
// tests are tables whose rows carry the edit, and in one table the check of the result, as
// functions, which the test library can hold in a column once their types are declared here. A
// row's edit runs on a form made new by init(), and the body then compares design(), problems(),
// the signals and the state of the widgets. The helpers before the class turn texts and kind
// titles into edits of the right field. Edits that depend on each other come in order, such as the
// tolerance before the trials.
Q_DECLARE_METATYPE(std::function<void(DesignForm&)>)
Q_DECLARE_METATYPE(std::function<bool(const Design&)>)

namespace {

using Edit = std::function<void(DesignForm&)>;
using Expectation = std::function<bool(const Design&)>;

// Selecting first makes the insertion replace the old text, so an empty text clears the field.
void typeInto(QLineEdit* field, const QString& text) {
    field->selectAll();
    field->insert(text); // as typing does: one text change, valid or not
}

// Goes through the inner editor, so the text may be something that is no number, such as "x" or
// "eight", and still reaches the form's check.
void typeInto(SteppedField* field, const QString& text) {
    typeInto(field->editor(), text);
}

// The box is editable, so setCurrentText puts in texts that are in no list entry, such as "tight",
// as well as the presets.
void chooseTolerance(DesignForm& form, const QString& text) {
    form.toleranceBox()->setCurrentText(text);
}

// Only for a design whose law is equal steps: with a list of taps in the variant, std::get throws
// std::bad_variant_access.
const design::EqualSteps& uniform(const Design& design) {
    return std::get<design::EqualSteps>(design.law);
}

// The input the design names `key`, as the widget it is.
template <typename Input> Input* inputOf(DesignForm& form, std::string_view key) {
    // The cast gives null when the field is of another class, so Input has to match it: QLineEdit
    // for the resistances, SteppedField for the relay's sections and step, QComboBox for kind and
    // rounding, QAbstractButton for mute.
    return qobject_cast<Input*>(form.input(key));
}

// Takes the title as the list shows it, "Ladder", not the name the design holds, "ladder".
void chooseKind(DesignForm& form, const QString& title) {
    inputOf<QComboBox>(form, design::field::kKind)->setCurrentText(title);
}

// For the fields of free text: impedance, source, capacitance, two parts and the relay's contacts.
QLineEdit* lineOf(DesignForm& form, std::string_view key) {
    return inputOf<QLineEdit>(form, key);
}

SteppedField* steppedOf(DesignForm& form, std::string_view key) {
    return inputOf<SteppedField>(form, key);
}

// A ladder of 10 kΩ into 47 kΩ, as a user would set one up.
void chooseLadder(DesignForm& form) {
    // A ladder is refused unless its load is above its impedance, so the load is part of any valid
    // ladder here: 47000 Ω over 10000 Ω.
    typeInto(form.loadField(), "47k");
    chooseKind(form, "Ladder");
    // On a new form the choice of kind fills the impedance from the total, 100 kΩ, which a load of
    // 47 kΩ does not allow; the 10k typed over it makes the design valid.
    typeInto(lineOf(form, network::kImpedanceParameter.key), "10k");
}

// Leaves the relay's sections, step and contacts as the form has them, so a test changes just
// those it is about and starts from a valid design.
void chooseRelay(DesignForm& form) {
    typeInto(form.loadField(), "47k");
    chooseKind(form, "Relay");
    typeInto(lineOf(form, network::kImpedanceParameter.key), "10k");
}

// Keeps the order of the list, so a comparison with the result checks the order of the entries
// too.
QStringList itemsOf(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items << box->itemText(i);
    }
    return items;
}

} // namespace

// The designer's inputs: every edit checked at once, a valid one given out as the design, an
// invalid one marked at its field with the reason and given out as nothing.
class DesignFormTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and around each row of a
    // table, so an edit in one row cannot reach the next.
    void init();
    void cleanup();

    void startsWithTheDefaultDesign();
    void aKindNotInTheListIsAnError();
    // A slot named like a test with _data at its end fills that test's table; Qt Test pairs the
    // two by name, so both have to be renamed together.
    void eachFieldChangesItsPartOfTheDesign_data();
    void eachFieldChangesItsPartOfTheDesign();
    void invalidValueIsMarkedWithItsReason_data();
    void invalidValueIsMarkedWithItsReason();
    void correctingTheValueClearsTheMark();
    void stepsMoveOnTheFieldsGrid_data();
    void stepsMoveOnTheFieldsGrid();
    void aListOfTapsStartsFromTheEqualSteps();
    void setDesignShowsEveryFieldAndGivesItOutOnce();
    void commaLocaleReadsAndWritesItsMark();
    void aTypedToleranceIsTakenAsTyped_data();
    void aTypedToleranceIsTakenAsTyped();
    void whatNoFieldShowsIsKeptFromTheDesignGiven();
    void aFieldShowsWhereTheDesignUsesIt_data();
    void aFieldShowsWhereTheDesignUsesIt();
    void aFieldIsEnabledWhereTheKindTakesIt_data();
    void aFieldIsEnabledWhereTheKindTakesIt();
    void theRoundingOffersTheKindsOwnWays();
    void eachKindKeepsItsOwnRounding();
    void aFieldTheKindDoesNotTakeIsNoProblemOfTheDesign();
    void aDesignGivenComesOutAsItWasWhateverItsOtherKindsFieldsHold();
    void aKindOfAnImpedanceStartsFromTheTotal();

private:
    // Holds a form only between init() and cleanup(); a test borrows it and its widgets and must
    // not keep pointers to them.
    std::unique_ptr<DesignForm> m_form;
};

void DesignFormTest::init() {
    m_form = std::make_unique<DesignForm>();
    // A child widget counts as visible only when its window is shown, so the tests of isVisible()
    // depend on this call.
    m_form->show();
}

void DesignFormTest::cleanup() {
    // Destroys the form with its widgets, after the signal spies local to the test body are gone.
    m_form.reset();
}

// A design holds one of the kinds (the file's reader and the form's choice refuse any other):
// the form given another says so rather than showing it as the series chain.
void DesignFormTest::aKindNotInTheListIsAnError() {
    Design design;
    // The kind is plain text, so a design in memory can hold a name that stands for no kind.
    design.kind = "bogus";
    QVERIFY_THROWS_EXCEPTION(design::UnknownKind, m_form->setDesign(design));
}

void DesignFormTest::startsWithTheDefaultDesign() {
    // design() is empty while a value is invalid. QVERIFY leaves the test on failure, so the
    // dereference after it is reached only with a design there.
    QVERIFY(m_form->design());
    QCOMPARE(*m_form->design(), Design{});
    // The comparison above covers the design alone; the texts from here on show that the widgets
    // agree with it. The total is in kΩ.
    QCOMPARE(m_form->totalField()->text(), QStringLiteral("100"));
    QCOMPARE(m_form->positionsField()->text(), QStringLiteral("24"));
    QCOMPARE(m_form->dbPerStepField()->text(), QStringLiteral("2"));
    QCOMPARE(m_form->seriesBox()->currentText(), QStringLiteral("E24"));
    QCOMPARE(m_form->toleranceBox()->currentText(), QStringLiteral("none"));
    QVERIFY(!m_form->trialsField()->isEnabled()); // trials mean nothing without a tolerance
    QVERIFY(m_form->problems().isEmpty());
}

// Each row has an edit that must leave the form valid and a predicate on the resulting design,
// which the test applies both to design() and to the design in the signal.
void DesignFormTest::eachFieldChangesItsPartOfTheDesign_data() {
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<Expectation>("expected");
    // The L suffix matters: where long double is wider than double, 4.7 and 4.7L are different
    // values, so the text has to be read at the full precision.
    QTest::newRow("total with decimals")
        << Edit([](DesignForm& f) { typeInto(f.totalField(), "4.7"); })
        << Expectation([](const Design& d) { return d.totalKohm == 4.7L; });
    // The lower limit belongs to the range: 0.001 is taken, while 0 is refused in the table of
    // invalid values.
    QTest::newRow("total at its least")
        << Edit([](DesignForm& f) { typeInto(f.totalField(), "0.001"); })
        << Expectation([](const Design& d) { return d.totalKohm == 0.001L; });
    QTest::newRow("positions") << Edit([](DesignForm& f) {
        typeInto(f.positionsField(), "12");
    }) << Expectation([](const Design& d) { return uniform(d).positions == 12; });
    // 2.35 is 47 steps of 0.05, though neither number is exact in binary, so the check of the grid
    // has to allow for rounding.
    QTest::newRow("dB per step in 0.05 dB")
        << Edit([](DesignForm& f) { typeInto(f.dbPerStepField(), "2.35"); })
        << Expectation([](const Design& d) { return uniform(d).dbPerStep == 2.35L; });
    QTest::newRow("series") << Edit([](DesignForm& f) { f.seriesBox()->setCurrentText("E192"); })
                            << Expectation([](const Design& d) { return d.series == "E192"; });
    // The field takes a multiplier but the design holds ohms: 47k becomes 47000.
    QTest::newRow("load with k") << Edit([](DesignForm& f) {
        typeInto(f.loadField(), "47k");
    }) << Expectation([](const Design& d) { return d.loadOhm == 47000.0L; });
    // The letter stands where the decimal point would: 4k7 is 4.7 times 1000, or 4700 Ω.
    QTest::newRow("load with k as the point")
        << Edit([](DesignForm& f) { typeInto(f.loadField(), "4k7"); })
        << Expectation([](const Design& d) { return d.loadOhm == 4700.0L; });
    // The case of the letter counts: M is a million, while a small m is refused in the table of
    // invalid values.
    QTest::newRow("load with M") << Edit([](DesignForm& f) { typeInto(f.loadField(), "1M"); })
                                 << Expectation([](const Design& d) { return d.loadOhm == 1e6L; });
    // The limit itself, 1 GΩ, as its multiplier writes it.
    QTest::newRow("load with G") << Edit([](DesignForm& f) { typeInto(f.loadField(), "1G"); })
                                 << Expectation([](const Design& d) { return d.loadOhm == 1e9L; });
    QTest::newRow("taps by semicolons") << Edit([](DesignForm& f) {
        // The choice of law comes first because it fills the list from the equal steps; a list
        // typed before it would be at risk of being replaced.
        f.lawKindBox()->setCurrentIndex(DesignForm::kTapsLaw);
        typeInto(f.tapsField(), "0;2;4");
    }) << Expectation([](const Design& d) {
        return std::get<design::TapList>(d.law).tapDb == std::vector<long double>{0, 2, 4};
    });
    // Picks by position, not by text, so the row depends on 1 % being the entry at index 4; a
    // preset added before it needs a new index here.
    QTest::newRow("tolerance chosen")
        << Edit([](DesignForm& f) { f.toleranceBox()->setCurrentIndex(4); })
        << Expectation([](const Design& d) { return d.tolerancePercent == 1.0L; });
    QTest::newRow("tolerance typed")
        << Edit([](DesignForm& f) { chooseTolerance(f, "0.3 %"); })
        << Expectation([](const Design& d) { return d.tolerancePercent == 0.3L; });
    // The percent sign and its space may be left out: "0.25" and "0.25 %" mean the same tolerance.
    QTest::newRow("tolerance typed without its sign")
        << Edit([](DesignForm& f) { chooseTolerance(f, "0.25"); })
        << Expectation([](const Design& d) { return d.tolerancePercent == 0.25L; });
    QTest::newRow("trials") << Edit([](DesignForm& f) {
        // Without a tolerance the trials field is disabled, so this comes first, as it would have
        // to for a user.
        chooseTolerance(f, "1 %");
        typeInto(f.trialsField(), "2500");
    }) << Expectation([](const Design& d) { return d.trials == 2500; });
    QTest::newRow("kind") << Edit([](DesignForm& f) {
        chooseLadder(f);
    }) << Expectation([](const Design& d) {
        // The impedance is optional in a design; comparing the optional itself with a number makes
        // the row fail, without a dereference, when there is none.
        return d.kind == "ladder" &&
               d.parameters.optionalDecimal(network::kImpedanceParameter) == 10000.0L;
    });
    QTest::newRow("source") << Edit([](DesignForm& f) {
        typeInto(lineOf(f, network::kSourceParameter.key), "600");
    }) << Expectation([](const Design& d) {
        return d.parameters.decimal(network::kSourceParameter) == 600.0L;
    });
    QTest::newRow("no source is none") << Edit([](DesignForm& f) {
        typeInto(lineOf(f, network::kSourceParameter.key), "1k");
        // Typed and then cleared, so that the row sees the value go away: the source has to return
        // to 0 and not stay at 1000.
        typeInto(lineOf(f, network::kSourceParameter.key), "");
    }) << Expectation([](const Design& d) {
        return d.parameters.decimal(network::kSourceParameter) == 0;
    });
    // The number is taken as picofarads as it stands; unlike the resistances, the field reads no
    // multiplier.
    QTest::newRow("capacitance") << Edit([](DesignForm& f) {
        typeInto(lineOf(f, design::field::kCapacitancePf), "470");
    }) << Expectation([](const Design& d) { return d.capacitancePf == 470.0L; });
    QTest::newRow("two parts") << Edit([](DesignForm& f) {
        typeInto(lineOf(f, design::field::kTwoPartAbovePercent), "0.25");
    }) << Expectation([](const Design& d) { return d.twoPartAbovePercent == 0.25L; });
    QTest::newRow("no two parts are single values") << Edit([](DesignForm& f) {
        typeInto(lineOf(f, design::field::kTwoPartAbovePercent), "1");
        // Cleared, this field leaves no value in the design rather than a 0, which would be a
        // valid limit of its own.
        typeInto(lineOf(f, design::field::kTwoPartAbovePercent), "");
    }) << Expectation([](const Design& d) { return !d.twoPartAbovePercent; });
    QTest::newRow("the ladder's pairs") << Edit([](DesignForm& f) {
        chooseLadder(f);
        // The box offers only the ways of the chosen kind, so the ladder has to be chosen first.
        // "Best pair" is its title and "pair" the name in the design.
        inputOf<QComboBox>(f, network::kRoundingParameter.key)->setCurrentText("Best pair");
    }) << Expectation([](const Design& d) {
        return d.parameters.choice(network::kRoundingParameter) == "pair";
    });
    QTest::newRow("mute") << Edit([](DesignForm& f) {
        chooseLadder(f);
        // The mute button is enabled for the shunt and the ladder only, hence the ladder chosen
        // before it.
        inputOf<QAbstractButton>(f, network::kMuteParameter.key)->setChecked(true);
    }) << Expectation([](const Design& d) { return d.parameters.flag(network::kMuteParameter); });
    QTest::newRow("a relay's sections, step and contacts") << Edit([](DesignForm& f) {
        chooseRelay(f);
        // The depth of a relay grows with both fields: 8 sections at 0.5 dB end at (2^8 - 1) * 0.5
        // = 127.5 dB, well within the limit of 5000 dB.
        typeInto(steppedOf(f, network::kRelaySectionsParameter.key), "8");
        typeInto(steppedOf(f, network::kRelayStepParameter.key), "0.5");
        typeInto(lineOf(f, network::kRelayContactParameter.key), "0.1");
        inputOf<QComboBox>(f, network::kRoundingParameter.key)->setCurrentText("Search");
    }) << Expectation([](const Design& d) {
        return d.kind == "relay" &&
               d.parameters.wholeNumber(network::kRelaySectionsParameter) == 8 &&
               d.parameters.decimal(network::kRelayStepParameter) == 0.5L &&
               d.parameters.decimal(network::kRelayContactParameter) == 0.1L &&
               d.parameters.choice(network::kRoundingParameter) == "search";
    });
    QTest::newRow("list of taps") << Edit([](DesignForm& f) {
        f.lawKindBox()->setCurrentIndex(DesignForm::kTapsLaw);
        // Commas separate the taps here and semicolons in the row further up; both are read. The
        // uneven gaps show that a list need not be equal steps.
        typeInto(f.tapsField(), "0, 1, 2, 4, 6, 10, 20");
    }) << Expectation([](const Design& d) {
        return std::get<design::TapList>(d.law).tapDb ==
               std::vector<long double>{0, 1, 2, 4, 6, 10, 20};
    });
}

void DesignFormTest::eachFieldChangesItsPartOfTheDesign() {
    QFETCH(Edit, edit);
    QFETCH(Expectation, expected);
    // Set up before the edit, so it records what the edit causes and nothing from the making of
    // the form.
    QSignalSpy changes(m_form.get(), &DesignForm::designChanged);
    edit(*m_form);
    // On failure this prints the form's own reasons, which tell more than a missing design would.
    QVERIFY2(m_form->problems().isEmpty(), qPrintable(m_form->problems().join('\n')));
    QVERIFY(m_form->design());
    QVERIFY(expected(*m_form->design()));
    QVERIFY(!changes.isEmpty());
    // An edit of several fields gives out several designs and only the last has all its parts, so
    // that one is checked; first() is the signal's one argument.
    QVERIFY(expected(changes.last().first().value<Design>()));
}

// The field column is the object name of the input; its reason label is found under the same name
// with "Reason" added. The reason is compared as a whole, so a change of wording in the form needs
// a change here.
void DesignFormTest::invalidValueIsMarkedWithItsReason_data() {
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("reason");
    QTest::newRow("total of 0") << Edit([](DesignForm& f) { typeInto(f.totalField(), "0"); })
                                << "total"
                                << "Total is 0; it must be from 0.001 to 10000";
    // Ends in two letters o, not zeros. A text that cannot be read is quoted in the reason as
    // typed; a number that is read but out of range is given as a number.
    QTest::newRow("total not a number")
        << Edit([](DesignForm& f) { typeInto(f.totalField(), "1oo"); }) << "total"
        << "Total is \"1oo\", not a number of kΩ";
    // The total cannot be left out, unlike the source or the two parts, where an empty field is
    // valid.
    QTest::newRow("total empty") << Edit([](DesignForm& f) { typeInto(f.totalField(), ""); })
                                 << "total"
                                 << "Total is \"\", not a number of kΩ";
    QTest::newRow("one position") << Edit([](DesignForm& f) { typeInto(f.positionsField(), "1"); })
                                  << "positions"
                                  << "Positions is 1; it must be from 2 to 1000";
    // The number is above 2^64 - 1, which is 18446744073709551615, so it has to be refused when
    // read and must not wrap round into the valid range.
    QTest::newRow("positions beyond 64 bits")
        << Edit([](DesignForm& f) { typeInto(f.positionsField(), "99999999999999999999"); })
        << "positions"
        << "Positions is \"99999999999999999999\", not a whole number";
    // 2.37 / 0.05 is 47.4, not a whole number of steps, though the value is well inside the range.
    QTest::newRow("dB off the 0.05 grid")
        << Edit([](DesignForm& f) { typeInto(f.dbPerStepField(), "2.37"); }) << "dbPerStep"
        << "dB per step is 2.37; it must be a multiple of 0.05";
    // 20.05 is on the grid, 401 steps of 0.05, so the upper limit alone is what refuses it.
    QTest::newRow("dB beyond 20") << Edit([](DesignForm& f) {
        typeInto(f.dbPerStepField(), "20.05");
    }) << "dbPerStep"
                                  << "dB per step is 20.05; it must be from 0.05 to 20";
    // The list rises as it should and fails only by its first value. Entries are counted from 1 in
    // the reasons.
    QTest::newRow("taps not from 0") << Edit([](DesignForm& f) {
        f.lawKindBox()->setCurrentIndex(DesignForm::kTapsLaw);
        typeInto(f.tapsField(), "1, 2, 3");
    }) << "taps"
                                     << "Entry 1 is 1; the list must start at 0";
    // Starts at 0 as it must, so the order is the only fault; the reason names both entries and
    // both values.
    QTest::newRow("taps not increasing")
        << Edit([](DesignForm& f) {
               f.lawKindBox()->setCurrentIndex(DesignForm::kTapsLaw);
               typeInto(f.tapsField(), "0, 4, 3");
           })
        << "taps"
        << "Entry 3 is 3, not above entry 2 (4); the taps must increase";
    QTest::newRow("taps not a number") << Edit([](DesignForm& f) {
        f.lawKindBox()->setCurrentIndex(DesignForm::kTapsLaw);
        typeInto(f.tapsField(), "0, 1, x");
    }) << "taps"
                                       << "Entry 3, \"x\", is not a number";
    QTest::newRow("taps empty")
        << Edit([](DesignForm& f) {
               f.lawKindBox()->setCurrentIndex(DesignForm::kTapsLaw);
               // Clears the list that the choice of law has just filled in; an empty list is an
               // error of its own, not a return to equal steps.
               typeInto(f.tapsField(), "");
           })
        << "taps"
        << "The list is empty; it must have from 2 to 1000 entries, 0 first";
    // An empty entry is a slip of the keys, not a separator: "0,,2" is no list of two taps.
    QTest::newRow("taps with an empty entry") << Edit([](DesignForm& f) {
        f.lawKindBox()->setCurrentIndex(DesignForm::kTapsLaw);
        typeInto(f.tapsField(), "0,,2");
    }) << "taps"
                                              << "Entry 2, left empty";
    QTest::newRow("load not a resistance")
        << Edit([](DesignForm& f) { typeInto(f.loadField(), "47q"); }) << "load"
        << "Load is \"47q\", not a resistance such as 47k, 4k7 or 1M";
    // "m" is milli, not a mega that was mistyped, nor a letter to leave out.
    QTest::newRow("load in milliohms")
        << Edit([](DesignForm& f) { typeInto(f.loadField(), "1m"); }) << "load"
        << "Load is \"1m\", not a resistance such as 47k, 4k7 or 1M";
    // Readable as a resistance, so the reason gives the range, in plain ohms, and not the hint on
    // how to write one.
    QTest::newRow("load below 1 ohm")
        << Edit([](DesignForm& f) { typeInto(f.loadField(), "0.5"); }) << "load"
        << "Load is 0.5; it must be from 1 to 1000000000";
    // The upper limit is not part of the range: 50 itself is refused. The reason shows the number
    // without the sign that was typed.
    QTest::newRow("tolerance of 50 %")
        << Edit([](DesignForm& f) { chooseTolerance(f, "50 %"); }) << "tolerance"
        << "Tolerance is 50; it must be above 0 and below 50";
    QTest::newRow("tolerance not a number")
        << Edit([](DesignForm& f) { chooseTolerance(f, "tight"); }) << "tolerance"
        << "Tolerance is \"tight\", not a percentage";
    QTest::newRow("a ladder without an impedance") << Edit([](DesignForm& f) {
        chooseLadder(f);
        // Clears the value that chooseLadder() typed. The impedance is optional in the design, but
        // this kind needs one, so the reason names the kind.
        typeInto(lineOf(f, network::kImpedanceParameter.key), "");
    }) << "impedance"
                                                   << "Impedance is missing; the Ladder needs it";
    QTest::newRow("impedance not a resistance") << Edit([](DesignForm& f) {
        chooseLadder(f);
        typeInto(lineOf(f, network::kImpedanceParameter.key), "10q");
    }) << "impedance"
                                                << "Impedance is \"10q\", not a resistance such as "
                                                   "47k, 4k7 or 1M";
    QTest::newRow("a load the ladder cannot drive") << Edit([](DesignForm& f) {
        chooseLadder(f);
        // Both values are valid alone; together they fail because 10000 is not above 10000. The
        // reason is put at the load, not at the impedance.
        typeInto(f.loadField(), "10k");
    }) << "load"
                                                    << "Load: a ladder of input impedance 10000 Ω "
                                                       "cannot drive a load of 10000 Ω: the load "
                                                       "must be above the impedance";
    QTest::newRow("a source below 0")
        << Edit([](DesignForm& f) { typeInto(lineOf(f, network::kSourceParameter.key), "-1"); })
        << "source"
        << "Source is -1; it must be 0 or from 0.000001 to 1000000";
    // The source may be 0 or at least one millionth of an ohm, with a gap between. 0.0000009 falls
    // in that gap, and the reason writes it as 9e-07.
    QTest::newRow("a source below 1 µΩ")
        << Edit([](DesignForm& f) {
               typeInto(lineOf(f, network::kSourceParameter.key), "0.0000009");
           })
        << "source"
        << "Source is 9e-07; it must be 0 or from 0.000001 to 1000000";
    QTest::newRow("a capacitance below 1 fF")
        << Edit([](DesignForm& f) { typeInto(lineOf(f, design::field::kCapacitancePf), "0.0009"); })
        << "capacitance"
        << "Capacitance is 0.0009; it must be from 0.001 to 1000000";
    // Each field is within its own range and only the two together are too deep. The first
    // position is at 0 dB, so 1000 positions make 999 steps: 999 * 5.05 = 5044.95 dB.
    QTest::newRow("positions deeper than 5000 dB")
        << Edit([](DesignForm& f) {
               // With this edit alone the form is still valid, 999 * 2 = 1998 dB at the step it
               // starts with; the next edit goes over the limit and is the one marked.
               typeInto(f.positionsField(), "1000");
               typeInto(f.dbPerStepField(), "5.05");
           })
        << "dbPerStep"
        << "dB per step is 5.05; with 1000 positions the deepest is 5044.95 dB, and it must be "
           "from 0 to 5000 dB";
    QTest::newRow("a tap deeper than 5000 dB") << Edit([](DesignForm& f) {
        f.lawKindBox()->setCurrentIndex(DesignForm::kTapsLaw);
        // Starts at 0 and increases, so only the depth of the last entry is wrong.
        typeInto(f.tapsField(), "0, 10, 5001");
    }) << "taps"
                                               << "Entry 3 is 5001; it must be from 0 to 5000";
    // Ten sections have codes up to 2^10 - 1 = 1023, and 1023 * 4.9 = 5012.7 dB. As with the
    // positions, neither field is out of its own range.
    QTest::newRow("a relay's last code deeper than 5000 dB")
        << Edit([](DesignForm& f) {
               chooseRelay(f);
               typeInto(steppedOf(f, network::kRelaySectionsParameter.key), "10");
               typeInto(steppedOf(f, network::kRelayStepParameter.key), "4.9");
           })
        << "stepDb"
        << "Step size is 4.9; with 10 sections the last code is 5012.7 dB deep, and it must be "
           "from 0 to 5000 dB";
    QTest::newRow("capacitance not a number")
        << Edit([](DesignForm& f) { typeInto(lineOf(f, design::field::kCapacitancePf), "1n"); })
        << "capacitance"
        << "Capacitance is \"1n\", not a number of pF";
    QTest::newRow("two parts not a number") << Edit([](DesignForm& f) {
        typeInto(lineOf(f, design::field::kTwoPartAbovePercent), "some");
    }) << "twoPart"
                                            << "Two parts is \"some\", not a number of percent";
    QTest::newRow("two parts above 10 %") << Edit([](DesignForm& f) {
        typeInto(lineOf(f, design::field::kTwoPartAbovePercent), "12");
    }) << "twoPart"
                                          << "Two parts is 12; it must be from 0 to 10";
    // A typed value beyond the limit stays in the field and is marked; only stepping stops at the
    // limit, as the table of steps shows.
    QTest::newRow("eleven relays") << Edit([](DesignForm& f) {
        chooseRelay(f);
        typeInto(steppedOf(f, network::kRelaySectionsParameter.key), "11");
    }) << "sections"
                                   << "Sections is 11; it must be from 1 to 10";
    QTest::newRow("a step below 0.05 dB") << Edit([](DesignForm& f) {
        chooseRelay(f);
        typeInto(steppedOf(f, network::kRelayStepParameter.key), "0.01");
    }) << "stepDb"
                                          << "Step size is 0.01; it must be from 0.05 to 20";
    QTest::newRow("contacts beyond 100 Ω") << Edit([](DesignForm& f) {
        chooseRelay(f);
        typeInto(lineOf(f, network::kRelayContactParameter.key), "200");
    }) << "contact"
                                           << "Relay contact is 200; it must be from 0 to 100";
    // The spread has a field and a reason of its own, with the same upper limit as the contact.
    QTest::newRow("a contact spread beyond 100 Ω") << Edit([](DesignForm& f) {
        chooseRelay(f);
        typeInto(lineOf(f, network::kRelayContactSpreadParameter.key), "101");
    }) << "contactSpread"
                                                   << "Contact spread is 101; it must be from 0 to "
                                                      "100";
    QTest::newRow("too few trials") << Edit([](DesignForm& f) {
        // A tolerance makes the trials count; 99 is then one below the least.
        chooseTolerance(f, "1 %");
        typeInto(f.trialsField(), "99");
    }) << "trials"
                                    << "Trials is 99; it must be from 100 to 10000000";
}

void DesignFormTest::invalidValueIsMarkedWithItsReason() {
    QFETCH(Edit, edit);
    QFETCH(QString, field);
    QFETCH(QString, reason);
    QSignalSpy changes(m_form.get(), &DesignForm::designChanged);
    QSignalSpy validity(m_form.get(), &DesignForm::validityChanged);
    edit(*m_form);

    QVERIFY(!m_form->design());
    // Compares the whole list, so a second reason, or one for another field, fails the row too.
    QCOMPARE(m_form->problems(), QStringList{reason});
    const auto* label = m_form->findChild<QLabel*>(field + QStringLiteral("Reason"));
    QVERIFY(label);
    // The label must be visible as well as found.
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), reason);
    auto* marked = m_form->findChild<QWidget*>(field);
    QVERIFY(marked);
    QCOMPARE(marked->toolTip(), reason);
    // Compared with the form's own base colour and not with a fixed one, so the check holds under
    // any style or palette.
    QVERIFY(marked->palette().color(QPalette::Base) != m_form->palette().color(QPalette::Base));
    // Nothing is given out from an invalid value.
    for (const QList<QVariant>& change : changes) {
        // A row may pass through valid designs on its way, as chooseLadder() does, so the spy need
        // not be empty; but each design given out has to pass the check, where nullopt means no
        // problem.
        const Design given = change.first().value<Design>();
        QVERIFY(design::checkDesign(given) == std::nullopt);
    }
    QVERIFY(!validity.isEmpty());
    // Only the last signal counts: the form may have turned valid and invalid more than once
    // during the edit.
    QCOMPARE(validity.last().first().toBool(), false);
}

void DesignFormTest::correctingTheValueClearsTheMark() {
    typeInto(m_form->totalField(), "0");
    QVERIFY(!m_form->design());
    // Made after the invalid edit, so the count below is of the correction alone.
    QSignalSpy changes(m_form.get(), &DesignForm::designChanged);
    typeInto(m_form->totalField(), "47");
    QVERIFY(m_form->problems().isEmpty());
    // Holds because typeInto() replaces the text in one change; typed key by key, "47" would pass
    // through "4", a valid total too.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(m_form->design()->totalKohm, 47.0L);
    QVERIFY(!m_form->findChild<QLabel*>(QStringLiteral("totalReason"))->isVisible());
    // The colour must be back to the form's own, the reverse of the check made for an invalid
    // value.
    QCOMPARE(m_form->totalField()->palette().color(QPalette::Base),
             m_form->palette().color(QPalette::Base));
}

// A row types the start text, calls stepBy() with the count, negative for down, and compares the
// text afterwards.
void DesignFormTest::stepsMoveOnTheFieldsGrid_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("result");
    // The step is added to the value as it is, 100.5 + 1 = 101.5; it does not round to whole kΩ.
    QTest::newRow("total by 1 kΩ keeps its fraction") << "total"
                                                      << "100.5" << 1 << "101.5";
    // 0.5 - 1 would be below 0, so the value stops at the least, 0.001.
    QTest::newRow("total stops at its least") << "total"
                                              << "0.5" << -1 << "0.001";
    // The result is written without a trailing zero or a rounding error: 2.4, not 2.40.
    QTest::newRow("dB per step by 0.05") << "dbPerStep"
                                         << "2.35" << 1 << "2.4";
    // Even a step of 0 brings the value onto the grid: 2.37 is 0.02 from 2.35 and 0.03 from 2.4,
    // so it becomes 2.35.
    QTest::newRow("dB per step onto the grid") << "dbPerStep"
                                               << "2.37" << 0 << "2.35";
    // 19.95 + 3 * 0.05 would be 20.1, beyond the limit.
    QTest::newRow("dB per step stops at 20") << "dbPerStep"
                                             << "19.95" << 3 << "20";
    QTest::newRow("positions") << "positions"
                               << "24" << -1 << "23";
    // With no number to start from, a step up gives the least number of positions, 2, and not 3.
    QTest::newRow("positions from no number") << "positions"
                                              << "x" << 1 << "2";
    QTest::newRow("trials by 1000") << "trials"
                                    << "10000" << 1 << "11000";
    QTest::newRow("step size by 0.5 dB") << "stepDb"
                                         << "0.5" << 1 << "1";
    // 0.5 - 0.5 would be 0, which is no valid step, so the field stops at its least. The arrows
    // move by 0.5 while typed values may be as small as 0.05.
    QTest::newRow("step size stops at 0.05 dB") << "stepDb"
                                                << "0.5" << -1 << "0.05";
    // 9 + 3 would be 12; the relay has at most 10 sections.
    QTest::newRow("sections stop at 10") << "sections"
                                         << "9" << 3 << "10";
}

void DesignFormTest::stepsMoveOnTheFieldsGrid() {
    QFETCH(QString, field);
    QFETCH(QString, start);
    QFETCH(int, steps);
    QFETCH(QString, result);
    auto* stepped = m_form->findChild<SteppedField*>(field);
    QVERIFY(stepped);
    typeInto(stepped, start);
    // Called directly, not by keys or arrows, so the relay's fields can be tested although the
    // kind the form starts with leaves them disabled.
    stepped->stepBy(steps);
    QCOMPARE(stepped->text(), result);
}

void DesignFormTest::aListOfTapsStartsFromTheEqualSteps() {
    typeInto(m_form->positionsField(), "4");
    typeInto(m_form->dbPerStepField(), "2.5");
    m_form->lawKindBox()->setCurrentIndex(DesignForm::kTapsLaw);
    // Four positions at 2.5 dB start from 0, so the last is 3 * 2.5 = 7.5 dB and not 10.
    QCOMPARE(m_form->tapsField()->text(), QStringLiteral("0, 2.5, 5, 7.5"));
    QVERIFY(m_form->design());
    // The outer brackets around the vector keep the commas in its braces from being read as
    // separate arguments of the macro; the text above and the design are checked apart.
    QCOMPARE(std::get<design::TapList>(m_form->design()->law).tapDb,
             (std::vector<long double>{0, 2.5L, 5, 7.5L}));
}

void DesignFormTest::setDesignShowsEveryFieldAndGivesItOutOnce() {
    Design design;
    design.totalKohm = 22.5L;
    design.law = design::TapList{{0, 1, 2, 4, 6, 10, 20}};
    design.series = "E96";
    design.loadOhm = 47000;
    design.tolerancePercent = 0.25L;
    design.trials = 5000;
    // No field shows the seed; it counts in the comparison of the whole design below.
    design.seed = 77;
    QSignalSpy changes(m_form.get(), &DesignForm::designChanged);
    m_form->setDesign(design);
    // setDesign() changes many widgets but must give out one design, so that a listener gets no
    // mixture of the old and the new one.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(*m_form->design(), design);
    QCOMPARE(m_form->totalField()->text(), QStringLiteral("22.5"));
    QCOMPARE(m_form->lawKindBox()->currentIndex(), int(DesignForm::kTapsLaw));
    QCOMPARE(m_form->tapsField()->text(), QStringLiteral("0, 1, 2, 4, 6, 10, 20"));
    QCOMPARE(m_form->seriesBox()->currentText(), QStringLiteral("E96"));
    // Written as plain ohms: the form does not turn a given value back into 47k.
    QCOMPARE(m_form->loadField()->text(), QStringLiteral("47000"));
    QCOMPARE(m_form->toleranceBox()->currentText(), QStringLiteral("0.25 %"));
    QCOMPARE(m_form->trialsField()->text(), QStringLiteral("5000"));
    QVERIFY(m_form->trialsField()->isEnabled());
}

void DesignFormTest::commaLocaleReadsAndWritesItsMark() {
    DesignForm form;
    // Set before the design is given, so that the texts checked below are written with the German
    // decimal comma.
    form.setLocale(QLocale(QLocale::German, QLocale::Germany));
    Design design;
    design.totalKohm = 4.7L;
    design.tolerancePercent = 0.5L;
    form.setDesign(design);
    QCOMPARE(form.totalField()->text(), QStringLiteral("4,7"));
    QCOMPARE(form.toleranceBox()->currentText(), QStringLiteral("0,5 %"));
    typeInto(form.dbPerStepField(), "1,5");
    // The comma is the decimal mark here also before a multiplier: 4,7k is 4700 Ω.
    typeInto(form.loadField(), "4,7k");
    QVERIFY2(form.problems().isEmpty(), qPrintable(form.problems().join('\n')));
    QCOMPARE(uniform(*form.design()).dbPerStep, 1.5L);
    QCOMPARE(*form.design()->loadOhm, 4700.0L);
    form.lawKindBox()->setCurrentIndex(DesignForm::kTapsLaw);
    // With the comma taken as decimal mark, the list is written with semicolons. The 24 positions
    // of the default design at 1.5 dB end at 23 * 1.5 = 34.5 dB.
    QCOMPARE(form.tapsField()->text(), QString("0; 1,5; 3; 4,5; 6; 7,5; 9; 10,5; 12; 13,5; 15; "
                                               "16,5; 18; 19,5; 21; 22,5; 24; 25,5; 27; 28,5; "
                                               "30; 31,5; 33; 34,5"));
}

void DesignFormTest::aTypedToleranceIsTakenAsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("problem"); // empty: valid
    // Read only where the row expects no problem; the row with a problem fills it with 0.
    QTest::addColumn<double>("percent");
    // Each would complete to a preset that starts with it: 0.1 %, 0.25 %, 1 %.
    QTest::newRow("0") << "0"
                       << "Tolerance is 0; it must be above 0 and below 50" << 0.0;
    QTest::newRow("0.2") << "0.2" << QString() << 0.2;
    QTest::newRow("1") << "1" << QString() << 1.0;
    QTest::newRow("a preset in full") << "0.25 %" << QString() << 0.25;
}

void DesignFormTest::aTypedToleranceIsTakenAsTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, problem);
    QFETCH(double, percent);
    QComboBox* box = m_form->toleranceBox();
    // The box completes texts as keys come in, so it needs the keyboard focus, which takes an
    // active window; activation may come later, hence the wait.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    box->setFocus();
    box->lineEdit()->clear();
    QTest::keyClicks(box, typed); // as the keys reach it
    // Fails if a completion has added the rest of a preset, such as "0.25 %" for "0.2".
    QCOMPARE(box->currentText(), typed);
    if (!problem.isEmpty()) {
        QVERIFY(!m_form->design());
        QCOMPARE(m_form->problems(), QStringList{problem});
        return;
    }
    QVERIFY2(m_form->design(), qPrintable(m_form->problems().join('\n')));
    // The design holds a long double and the column a double; the cast makes both the same type
    // and rounds the value as the literal in the table was rounded.
    QCOMPARE(static_cast<double>(*m_form->design()->tolerancePercent), percent);
}

// A design of another kind, from a file: its inputs, and the seed that no field shows, go
// through an edit of another field.
void DesignFormTest::whatNoFieldShowsIsKeptFromTheDesignGiven() {
    // Differs from a default design in fields of several sorts: a kind, an optional impedance, a
    // flag, a choice and the seed.
    Design ladder;
    ladder.kind = "ladder";
    ladder.parameters.set(network::kImpedanceParameter, 10000);
    ladder.loadOhm = 47000;
    ladder.parameters.set(network::kSourceParameter, 600);
    ladder.parameters.set(network::kMuteParameter, true);
    ladder.parameters.setChoice(network::kRoundingParameter, "pair");
    ladder.seed = 42;
    m_form->setDesign(ladder);
    QCOMPARE(*m_form->design(), ladder);
    // Types into the box's inner editor, one edit that has nothing to do with the values set
    // above.
    typeInto(m_form->toleranceBox()->lineEdit(), "1");
    // The expected result is a copy with only the tolerance changed, so a value lost on the way
    // through the form fails the comparison.
    Design edited = ladder;
    edited.tolerancePercent = 1;
    QVERIFY2(m_form->design(), qPrintable(m_form->problems().join('\n')));
    QCOMPARE(*m_form->design(), edited);
}

// The law decides whether the taps or the positions and the step are shown; the tolerance decides
// only whether the trials are enabled.
void DesignFormTest::aFieldShowsWhereTheDesignUsesIt_data() {
    QTest::addColumn<Design>("design");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<bool>("trialsEnabled");
    Design taps;
    taps.law = design::TapList{{0, 3, 6}};
    Design tolerance;
    tolerance.tolerancePercent = 1;
    QTest::newRow("equal steps") << Design{} << QStringList{"positions", "dbPerStep"}
                                 << QStringList{"taps"} << false;
    QTest::newRow("a list of taps")
        << taps << QStringList{"taps"} << QStringList{"positions", "dbPerStep"} << false;
    QTest::newRow("a tolerance") << tolerance << QStringList{"positions", "dbPerStep"}
                                 << QStringList{"taps"} << true;
}

void DesignFormTest::aFieldShowsWhereTheDesignUsesIt() {
    QFETCH(Design, design);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    QFETCH(bool, trialsEnabled);
    m_form->setDesign(design);
    QCOMPARE(*m_form->design(), design);
    for (const QString& name : shown) {
        QVERIFY2(m_form->findChild<QWidget*>(name)->isVisible(), qPrintable(name));
    }
    for (const QString& name : hidden) {
        QVERIFY2(!m_form->findChild<QWidget*>(name)->isVisible(), qPrintable(name));
    }
    QCOMPARE(m_form->trialsField()->isEnabled(), trialsEnabled);
    // Hidden, a field's label goes with it.
    for (QLabel* label : m_form->findChildren<QLabel*>()) {
        // A label without a buddy belongs to no input in this sense and is left out.
        if (label->buddy()) {
            QCOMPARE(label->isVisible(), label->buddy()->isVisible());
        }
    }
}

void DesignFormTest::aFieldIsEnabledWhereTheKindTakesIt_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("disabled");
    // Together the two lists of each row name the same 18 inputs, so a field moves from one list
    // to the other and does not drop out. The trials depend on the tolerance and the taps are
    // hidden under equal steps, so neither is named.
    const QStringList always{"kind",        "series",    "load",   "source",
                             "capacitance", "tolerance", "twoPart"};
    const QStringList law{"lawKind", "positions", "dbPerStep"};
    const QStringList relay{"sections", "stepDb", "contact", "contactSpread"};
    QTest::newRow("series chain") << "Series chain" << always + law + QStringList{"total"}
                                  << relay + QStringList{"impedance", "mute", "rounding"};
    QTest::newRow("shunt") << "Shunt" << always + law + QStringList{"impedance", "mute"}
                           << relay + QStringList{"total", "rounding"};
    QTest::newRow("ladder") << "Ladder"
                            << always + law + QStringList{"impedance", "mute", "rounding"}
                            << relay + QStringList{"total"};
    QTest::newRow("relay") << "Relay" << always + relay + QStringList{"impedance", "rounding"}
                           << law + QStringList{"total", "mute"};
}

// Every field shows whatever the kind; only those it takes take input.
void DesignFormTest::aFieldIsEnabledWhereTheKindTakesIt() {
    QFETCH(QString, kind);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, disabled);
    // Only the choice of kind is made, with no load or impedance typed, so the design may be
    // invalid here; the test looks at the widgets alone.
    chooseKind(*m_form, kind);
    for (const QString& name : enabled) {
        const QWidget* input = m_form->findChild<QWidget*>(name);
        QVERIFY2(input && input->isVisible() && input->isEnabled(), qPrintable(name));
    }
    for (const QString& name : disabled) {
        // Disabled but still visible, unlike the fields of the law not chosen, which are hidden.
        const QWidget* input = m_form->findChild<QWidget*>(name);
        QVERIFY2(input && input->isVisible() && !input->isEnabled(), qPrintable(name));
    }
}

void DesignFormTest::theRoundingOffersTheKindsOwnWays() {
    // Fetched once and used through all the changes of kind below, so the form has to refill this
    // one box and not replace it.
    auto* rounding = inputOf<QComboBox>(*m_form, network::kRoundingParameter.key);
    // The series chain, the kind a new form has, offers a single way.
    QCOMPARE(itemsOf(rounding), QStringList{"Nearest"});
    chooseLadder(*m_form);
    QCOMPARE(itemsOf(rounding), (QStringList{"Nearest", "Best pair"}));
    rounding->setCurrentText("Best pair");
    QCOMPARE(m_form->design()->parameters.choice(network::kRoundingParameter), std::string("pair"));
    // The relay has no pairs: its rounding starts from the nearest values.
    chooseKind(*m_form, "Relay");
    QCOMPARE(itemsOf(rounding), (QStringList{"Nearest", "Search"}));
    QVERIFY2(m_form->design(), qPrintable(m_form->problems().join('\n')));
    // The "pair" chosen for the ladder must not go over to the relay, which would not know it.
    QCOMPARE(m_form->design()->parameters.choice(network::kRoundingParameter),
             std::string("nearest"));
    // A design given is shown with its kind's ways.
    Design searched = *m_form->design();
    // Changes a copy of a design that is known to be valid, so the way of rounding is the only
    // difference given back to the form.
    searched.parameters.setChoice(network::kRoundingParameter, "search");
    m_form->setDesign(searched);
    QCOMPARE(rounding->currentText(), QStringLiteral("Search"));
}

// Each kind that rounds keeps its own way when another kind is chosen and it is chosen again.
void DesignFormTest::eachKindKeepsItsOwnRounding() {
    auto* rounding = inputOf<QComboBox>(*m_form, network::kRoundingParameter.key);
    chooseLadder(*m_form);
    rounding->setCurrentText("Best pair");
    chooseKind(*m_form, "Relay");
    rounding->setCurrentText("Search");
    // Passes through two kinds that offer no choice of rounding, then through both that do, and
    // ends at the ladder, whose own "pair" is checked next. Each stop must be a valid design, so a
    // way left over from another kind would show here.
    for (const char* kind : {"Series chain", "Shunt", "Ladder", "Relay", "Ladder"}) {
        chooseKind(*m_form, kind);
        QVERIFY2(m_form->design(), qPrintable(m_form->problems().join('\n')));
    }
    QCOMPARE(m_form->design()->parameters.choice(network::kRoundingParameter), std::string("pair"));
    QCOMPARE(rounding->currentText(), QStringLiteral("Best pair"));
    // The relay's way has to survive too, although the ladder was chosen after it.
    chooseKind(*m_form, "Relay");
    QCOMPARE(m_form->design()->parameters.choice(network::kRoundingParameter),
             std::string("search"));
}

// Typed while the relay was chosen, a number of sections that is not one does not stop a ladder;
// it is marked again when the relay is.
void DesignFormTest::aFieldTheKindDoesNotTakeIsNoProblemOfTheDesign() {
    chooseRelay(*m_form);
    typeInto(steppedOf(*m_form, network::kRelaySectionsParameter.key), "8");
    typeInto(steppedOf(*m_form, network::kRelaySectionsParameter.key), "eight");
    QVERIFY(!m_form->design());
    // The field keeps its text "eight" but is disabled, and a field the kind does not take is left
    // out of the check.
    chooseKind(*m_form, "Ladder");
    QVERIFY2(m_form->design(), qPrintable(m_form->problems().join('\n')));
    QVERIFY(m_form->problems().isEmpty());
    QCOMPARE(m_form->design()->parameters.wholeNumber(network::kRelaySectionsParameter),
             Design{}.parameters.wholeNumber(
                 network::kRelaySectionsParameter)); // the last valid, the one given
    chooseKind(*m_form, "Relay");
    QVERIFY(!m_form->design());
    // The text was kept while the ladder was chosen, so the same reason comes back without an
    // edit.
    QCOMPARE(m_form->problems(), QStringList{"Sections is \"eight\", not a whole number"});
}

// Of a design file: a ladder's fields of the relay are not checked, nor a series chain's
// rounding kept from a ladder; the form gives out what it was given.
void DesignFormTest::aDesignGivenComesOutAsItWasWhateverItsOtherKindsFieldsHold() {
    Design ladder;
    ladder.kind = "ladder";
    ladder.parameters.set(network::kImpedanceParameter, 10000);
    // 99 sections and, below, a step of 0 would both be refused for a relay, where the limits are
    // 1 to 10 and 0.05 to 20.
    ladder.parameters.set(network::kRelaySectionsParameter, 99);
    ladder.parameters.set(network::kRelayStepParameter, 0);
    Design chain;
    chain.parameters.setChoice(network::kRoundingParameter, "pair");
    // A negative impedance, which a series chain does not use; its own field is the total.
    chain.parameters.set(network::kImpedanceParameter, -5);
    // The chain comes second, to a form that still holds the ladder, so values left from the first
    // design would show in the comparison.
    for (const Design& given : {ladder, chain}) {
        // The premise of the test: the checker itself accepts these designs, so a refusal by the
        // form would be the form's own.
        QVERIFY(design::checkDesign(given) == std::nullopt);
        // Made anew for each design, so the count of one below is for that design alone.
        QSignalSpy changes(m_form.get(), &DesignForm::designChanged);
        m_form->setDesign(given);
        QVERIFY2(m_form->design(), qPrintable(m_form->problems().join('\n')));
        QCOMPARE(*m_form->design(), given);
        QCOMPARE(changes.size(), 1);
    }
}

void DesignFormTest::aKindOfAnImpedanceStartsFromTheTotal() {
    typeInto(m_form->totalField(), "4.7");
    // Needed for the ladder at the end, whose load must be above its impedance of 10 kΩ.
    typeInto(m_form->loadField(), "47k");
    chooseKind(*m_form, "Shunt");
    // The units differ: the total is in kΩ and the impedance in ohms, so 4.7 is filled in as 4700.
    QCOMPARE(lineOf(*m_form, network::kImpedanceParameter.key)->text(), QStringLiteral("4700"));
    QVERIFY2(m_form->design(), qPrintable(m_form->problems().join('\n')));
    QCOMPARE(*m_form->design()->parameters.optionalDecimal(network::kImpedanceParameter), 4700.0L);
    // One typed is kept.
    typeInto(lineOf(*m_form, network::kImpedanceParameter.key), "10k");
    chooseKind(*m_form, "Ladder");
    // The total is still 4.7, so a second filling in would give 4700 here and not the 10000 typed.
    QCOMPARE(*m_form->design()->parameters.optionalDecimal(network::kImpedanceParameter), 10000.0L);
}

// The class with Q_OBJECT is defined in this source file, so the code that moc makes for it is
// included below, after the definition it needs.
STEPATT_QTEST_MAIN(DesignFormTest)
#include "design_form_test.moc"
