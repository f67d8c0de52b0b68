// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design.h"
#include "ui/designer/form/field_problem.h"
#include "ui/designer/form/field_table.h"
#include "ui/designer/form/form_field.h"

#include <QWidget>
#include <optional>
#include <string_view>
#include <vector>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace stepatt {

class SteppedField;

// The designer's inputs, laid out from the table of the design's fields (designFields): each
// with its label, whose mnemonic focuses it, and the reason below it when its value is not
// valid. Every edit is checked at once against the design's limits; a field whose value is not
// valid is marked, and no design is given out until every field the design uses is valid again.
// A field the design does not use is hidden or disabled, its value kept where it is valid; what
// no field shows is kept from the design given.
// The decimal mark is the locale's ("." is taken too).
class DesignForm : public QWidget {
    Q_OBJECT
public:
    explicit DesignForm(QWidget* parent = nullptr);
    ~DesignForm() override;

    // Writes every field from `design` and checks them; emits designChanged once.
    void setDesign(const design::Design& design);

    // The design the fields hold; nothing while a field is not valid.
    const std::optional<design::Design>& design() const { return m_design; }
    // The reasons shown beside the fields, top to bottom.
    QStringList problems() const;

    // The input of the field the design names `key` (design::field::); null for none.
    QWidget* input(std::string_view key) const;
    // Every field's input, top to bottom, the order Tab visits those shown and enabled.
    QList<QWidget*> inputs() const;

    SteppedField* totalField() const;
    QComboBox* lawKindBox() const;
    SteppedField* positionsField() const;
    SteppedField* dbPerStepField() const;
    QLineEdit* tapsField() const;
    QComboBox* seriesBox() const;
    QLineEdit* loadField() const;
    QComboBox* toleranceBox() const;
    SteppedField* trialsField() const;

    static constexpr int kUniformLaw = kEqualStepsEntry; // the law kind box's entries
    static constexpr int kTapsLaw = kListOfTapsEntry;

signals:
    // The fields hold a valid design that differs from the one given out before: made by the
    // user's change of `field` (its label), or by setDesign() (`field` empty).
    void designChanged(const stepatt::design::Design& design, const QString& field);
    // The user has finished a change: left a field typed into, or made a choice.
    void editStepEnded();
    // Some field became invalid, or all became valid again.
    void validityChanged(bool valid);
    // The user changed a field, valid or not.
    void edited();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        FormField field;
        QLabel* label;
        QWidget* column;
        FieldProblem problem;
    };

    void addRow(QFormLayout* layout, FormField field);
    void watch(std::size_t row);
    void fieldEdited(std::size_t row);
    void check(const QString& field);
    std::optional<design::Design> readFields();
    static void keepIfValid(const FormField& field, design::Design& design,
                            const FieldContext& context);
    void showProblem(std::string_view key, const QString& reason);
    // The row of the field the design names `key`; m_rows.size() for none.
    std::size_t rowOf(std::string_view key) const;
    std::string nameOf(const design::FieldRef& field, bool opening) const;
    std::string mark() const;

    QFormLayout* m_layout = nullptr;
    std::vector<Row> m_rows;
    design::FieldNamer m_namer;
    // The design last given: what no field of the form shows (the seed, the other kinds' inputs)
    // is kept from it.
    design::Design m_given;
    std::optional<design::Design> m_design;
    bool m_settingDesign = false;
};

} // namespace stepatt
