// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/form/design_form.h"

#include "calc/design/design_check.h"
#include "ui/designer/form/field_table.h"
#include "ui/designer/form/stepped_field.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

namespace stepatt {

namespace {

using design::Design;

// The line edit the user types into, of any kind of input; null for a plain choice.
QLineEdit* editorOf(QWidget* input) {
    if (auto* stepped = qobject_cast<SteppedField*>(input)) {
        return stepped->editor();
    }
    if (auto* box = qobject_cast<QComboBox*>(input)) {
        return box->lineEdit();
    }
    return qobject_cast<QLineEdit*>(input);
}

// A label's text without its mnemonic's mark: "T&aps, dB" is "Taps, dB".
QString withoutMnemonic(QString label) {
    return label.remove(QLatin1Char('&'));
}

} // namespace

DesignForm::DesignForm(QWidget* parent) : QWidget(parent) {
    m_namer = [this](const design::FieldRef& field, bool opening) {
        return nameOf(field, opening);
    };
    m_layout = new QFormLayout(this);
    m_layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_layout->setRowWrapPolicy(QFormLayout::DontWrapRows);
    std::vector<FormField> fields = designFields(this, locale().decimalPoint());
    m_rows.reserve(fields.size());
    for (FormField& field : fields) {
        addRow(m_layout, std::move(field));
    }
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        watch(row);
        if (row > 0) {
            setTabOrder(m_rows[row - 1].field.input, m_rows[row].field.input);
        }
    }
    setDesign(Design{});
}

// A form shown as a window of its own loses the focus as it closes, in the base's destructor:
// the inputs' signals and events must no longer reach it then.
DesignForm::~DesignForm() {
    for (const Row& row : m_rows) {
        for (QObject* input : {static_cast<QObject*>(row.field.input),
                               static_cast<QObject*>(editorOf(row.field.input))}) {
            if (input) {
                disconnect(input, nullptr, this, nullptr);
                input->removeEventFilter(this);
            }
        }
    }
}

std::string DesignForm::mark() const {
    return locale().decimalPoint().toStdString();
}

// The field's label, focusing it by its mnemonic; the input with its unit, and the reason
// below them.
void DesignForm::addRow(QFormLayout* layout, FormField field) {
    auto* column = new QWidget(this);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(2);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    field.input->setParent(column);
    line->addWidget(field.input, 1);
    if (!field.unit.isEmpty()) {
        line->addWidget(new QLabel(field.unit, column));
    }
    columnLayout->addLayout(line);
    auto* reason = new QLabel(column);
    reason->setObjectName(field.input->objectName() + QStringLiteral("Reason"));
    columnLayout->addWidget(reason);

    auto* label = new QLabel(field.label, this);
    label->setBuddy(field.input);
    layout->addRow(label, column);
    QWidget* input = field.input;
    m_rows.push_back({std::move(field), label, column, FieldProblem(input, reason)});
}

void DesignForm::watch(std::size_t row) {
    QWidget* input = m_rows[row].field.input;
    const auto changed = [this, row] { fieldEdited(row); };
    if (auto* stepped = qobject_cast<SteppedField*>(input)) {
        connect(stepped, &SteppedField::fieldTextChanged, this, changed);
        connect(stepped, &QAbstractSpinBox::editingFinished, this, &DesignForm::editStepEnded);
    } else if (auto* box = qobject_cast<QComboBox*>(input)) {
        if (box->isEditable()) {
            connect(box, &QComboBox::currentTextChanged, this, changed);
            connect(box->lineEdit(), &QLineEdit::editingFinished, this, &DesignForm::editStepEnded);
        } else {
            connect(box, &QComboBox::currentIndexChanged, this, changed);
        }
    } else if (auto* line = qobject_cast<QLineEdit*>(input)) {
        connect(line, &QLineEdit::textChanged, this, changed);
        connect(line, &QLineEdit::editingFinished, this, &DesignForm::editStepEnded);
    } else if (auto* button = qobject_cast<QAbstractButton*>(input)) {
        connect(button, &QAbstractButton::toggled, this, changed);
    }
    // Undo and redo are the design's, not the text's: the window's actions take the keys.
    input->installEventFilter(this);
    if (QLineEdit* editor = editorOf(input)) {
        editor->installEventFilter(this);
    }
}

bool DesignForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DesignForm::setDesign(const Design& design) {
    const std::string m = mark();
    const FieldContext context{m, m_namer};
    m_settingDesign = true;
    for (Row& row : m_rows) {
        row.field.write(design, context);
    }
    m_given = design;
    m_settingDesign = false;
    m_design.reset(); // so that the check below gives the design out even when it is the same
    check(QString());
}

void DesignForm::fieldEdited(std::size_t row) {
    if (m_settingDesign) {
        return;
    }
    const FormField& field = m_rows[row].field;
    if (field.edited) {
        const std::string m = mark();
        field.edited(m_design, {m, m_namer});
    }
    check(withoutMnemonic(field.label));
    emit edited();
    if (!field.typed) {
        emit editStepEnded();
    }
}

void DesignForm::check(const QString& field) {
    const bool wasValid = m_design.has_value();
    std::optional<Design> design = readFields();
    if (!design) {
        m_design.reset();
        if (wasValid) {
            emit validityChanged(false);
        }
        return;
    }
    const bool changed = !m_design || !(*m_design == *design);
    m_design = std::move(design);
    if (!wasValid) {
        emit validityChanged(true);
    }
    if (changed) {
        emit designChanged(*m_design, field);
    }
}

// Reads the fields in their order, each into the design as read so far, marking those that do
// not hold a valid value; a design only when all of them do and the whole is within the limits.
// A field the design does not use is no problem of it: its value is kept where it is valid.
std::optional<Design> DesignForm::readFields() {
    const std::string m = mark();
    const FieldContext context{m, m_namer};
    Design design = m_given;
    for (Row& row : m_rows) {
        row.problem.clear();
    }
    bool valid = true;
    for (Row& row : m_rows) {
        const FormField& field = row.field;
        const bool shown = !field.shownBy || field.shownBy(design);
        const bool used = !field.usedBy || field.usedBy(design);
        m_layout->setRowVisible(row.column, shown);
        field.input->setEnabled(shown && used);
        if (!shown) {
            continue;
        }
        if (!used) {
            keepIfValid(field, design, context);
            continue;
        }
        if (const std::optional<QString> problem = field.read(design, context)) {
            row.problem.show(*problem);
            valid = false;
        } else if (field.check) {
            if (const auto problem = field.check(design, context)) {
                showProblem(problem->field, QString::fromStdString(problem->message));
                valid = false;
            }
        }
    }
    if (valid) {
        if (const auto problem = design::checkDesign(design, m_namer)) {
            showProblem(problem->field, QString::fromStdString(problem->message));
            valid = false;
        }
    }
    return valid ? std::optional(std::move(design)) : std::nullopt;
}

// The value of a field the design does not use, kept in `design` where it is valid; otherwise
// the design keeps what it holds (the design given), until the field is used again and marked.
void DesignForm::keepIfValid(const FormField& field, Design& design, const FieldContext& context) {
    Design tried = design;
    if (!field.read(tried, context) && !(field.check && field.check(tried, context))) {
        design = std::move(tried);
    }
}

// Shown at the field the problem names, unless that one shows a problem already; at the first
// field when no field has that name, so that it is never lost.
void DesignForm::showProblem(std::string_view key, const QString& reason) {
    const std::size_t found = rowOf(key);
    FieldProblem& problem = m_rows[found < m_rows.size() ? found : 0].problem;
    if (!problem.isShown()) {
        problem.show(reason);
    }
}

std::size_t DesignForm::rowOf(std::string_view key) const {
    std::size_t row = 0;
    while (row < m_rows.size() && m_rows[row].field.key != key) {
        ++row;
    }
    return row;
}

// A field by the name its messages open with; an entry of the list counted from 1.
std::string DesignForm::nameOf(const design::FieldRef& field, bool opening) const {
    if (field.entry) {
        const QString entry = opening ? tr("Entry %1") : tr("entry %1");
        return entry.arg(*field.entry + 1).toStdString();
    }
    const std::size_t row = rowOf(field.field);
    return row < m_rows.size() ? m_rows[row].field.name.toStdString() : std::string(field.field);
}

QStringList DesignForm::problems() const {
    QStringList reasons;
    for (const Row& row : m_rows) {
        if (row.problem.isShown()) {
            reasons << row.problem.reason();
        }
    }
    return reasons;
}

QWidget* DesignForm::input(std::string_view key) const {
    const std::size_t row = rowOf(key);
    return row < m_rows.size() ? m_rows[row].field.input : nullptr;
}

QList<QWidget*> DesignForm::inputs() const {
    QList<QWidget*> inputs;
    for (const Row& row : m_rows) {
        inputs << row.field.input;
    }
    return inputs;
}

SteppedField* DesignForm::totalField() const {
    return qobject_cast<SteppedField*>(input(design::field::kTotalKohm));
}

QComboBox* DesignForm::lawKindBox() const {
    return qobject_cast<QComboBox*>(input(design::field::kLawKind));
}

SteppedField* DesignForm::positionsField() const {
    return qobject_cast<SteppedField*>(input(design::field::kPositions));
}

SteppedField* DesignForm::dbPerStepField() const {
    return qobject_cast<SteppedField*>(input(design::field::kDbPerStep));
}

QLineEdit* DesignForm::tapsField() const {
    return qobject_cast<QLineEdit*>(input(design::field::kTapsDb));
}

QComboBox* DesignForm::seriesBox() const {
    return qobject_cast<QComboBox*>(input(design::field::kSeries));
}

QLineEdit* DesignForm::loadField() const {
    return qobject_cast<QLineEdit*>(input(design::field::kLoadOhm));
}

QComboBox* DesignForm::toleranceBox() const {
    return qobject_cast<QComboBox*>(input(design::field::kTolerancePercent));
}

SteppedField* DesignForm::trialsField() const {
    return qobject_cast<SteppedField*>(input(design::field::kTrials));
}

void DesignForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        for (Row& row : m_rows) {
            row.problem.refresh();
        }
    }
}

} // namespace stepatt
