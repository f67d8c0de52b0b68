// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design.h"
#include "ui/designer/field_problem.h"

#include <QWidget>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace stepatt {

class SteppedField;

// The designer's inputs: total, law (equal steps or a list of taps), series, load, tolerance
// and trials. Every edit is checked at once against the design's limits; a field whose value
// is not valid is marked, with the reason beside it, and no design is given out until every
// field is valid again. The decimal mark is the locale's ("." is taken too).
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

    SteppedField* totalField() const { return m_total; }
    QComboBox* lawKindBox() const { return m_lawKind; }
    SteppedField* positionsField() const { return m_positions; }
    SteppedField* dbPerStepField() const { return m_dbPerStep; }
    QLineEdit* tapsField() const { return m_taps; }
    QComboBox* seriesBox() const { return m_series; }
    QLineEdit* loadField() const { return m_load; }
    QComboBox* toleranceBox() const { return m_tolerance; }
    SteppedField* trialsField() const { return m_trials; }

    static constexpr int kUniformLaw = 0; // the law kind box's entries
    static constexpr int kTapsLaw = 1;

signals:
    // The fields hold a valid design that differs from the one given out before.
    void designChanged(const stepatt::design::Design& design);
    // Some field became invalid, or all became valid again.
    void validityChanged(bool valid);
    // The user changed a field, valid or not.
    void edited();

protected:
    void changeEvent(QEvent* event) override;

private:
    void createFields();
    void arrangeFields();
    void connectFields();
    void lawKindChosen(int kind);
    void fieldEdited();
    void check();
    std::optional<design::Design> readFields();
    void showProblem(const std::string& field, const std::string& message);

    std::string mark() const;

    SteppedField* m_total = nullptr;
    QComboBox* m_lawKind = nullptr;
    QStackedWidget* m_lawPages = nullptr;
    SteppedField* m_positions = nullptr;
    SteppedField* m_dbPerStep = nullptr;
    QLineEdit* m_taps = nullptr;
    QComboBox* m_series = nullptr;
    QLineEdit* m_load = nullptr;
    QComboBox* m_tolerance = nullptr;
    SteppedField* m_trials = nullptr;

    // In the order of the fields on the form.
    std::vector<FieldProblem> m_problems;
    FieldProblem* m_totalProblem = nullptr;
    FieldProblem* m_positionsProblem = nullptr;
    FieldProblem* m_dbPerStepProblem = nullptr;
    FieldProblem* m_tapsProblem = nullptr;
    FieldProblem* m_loadProblem = nullptr;
    FieldProblem* m_toleranceProblem = nullptr;
    FieldProblem* m_trialsProblem = nullptr;

    std::uint64_t m_seed = 1; // not a field: kept from the design given
    std::optional<design::Design> m_design;
    bool m_settingDesign = false;
};

} // namespace stepatt
