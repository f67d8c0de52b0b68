// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design.h"
#include "calc/design/design_check.h"

#include <QString>
#include <functional>
#include <optional>
#include <string_view>

class QWidget;

namespace stepatt {

// What a field reads and writes with: the decimal mark of the form's locale, and the names
// the form gives its fields in messages.
struct FieldContext {
    std::string_view mark;
    const design::FieldNamer& name;
};

// One input of the design form as data: the widget, how its text becomes its part of the
// design and back, the check of that part, and when the design uses it. The form lays the
// fields out in the order given, reads them in that order, and shows each problem at the field
// that calc's problem names (design::DesignProblem::field), so that a new field is one entry.
struct FormField {
    std::string_view key;     // the design's name of it, design::field::
    QString label;            // with its mnemonic, "&Total"
    QString name;             // as a message opens with it, "Total"
    QWidget* input = nullptr; // what the user types into or chooses from
    QString unit{};           // shown after the input; may be empty
    // Typed keys of one edit merge into one undo step; each choice is a step of its own.
    bool typed = true;
    // Reads the input into its part of `design`: what is wrong when the text is not a value
    // of it, in the form's words.
    std::function<std::optional<QString>(design::Design& design, const FieldContext& context)>
        read{};
    // calc's check of the part read; none: read() checks all there is.
    std::function<std::optional<design::DesignProblem>(const design::Design& design,
                                                       const FieldContext& context)>
        check{};
    // Shows its part of `design` in the input.
    std::function<void(const design::Design& design, const FieldContext& context)> write{};
    // Whether the field shows for the design as read from the fields above; none: always. A
    // field not shown is no part of the design (the law's fields of the other law).
    std::function<bool(const design::Design& design)> shownBy{};
    // Whether that design uses the field; none: always. A field not used is disabled, its value
    // kept in the design for when it is used again (another kind's fields, the trials without a
    // tolerance).
    std::function<bool(const design::Design& design)> usedBy{};
    // Runs when the user has changed the input, before the fields are read: given the design
    // the form held until then, if it was valid.
    std::function<void(const std::optional<design::Design>& last, const FieldContext& context)>
        edited{};
};

} // namespace stepatt
