// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/parameter.h"

#include <cmath>

namespace stepatt::network {

// Turns parameter rows into typed values and keeps the chosen ones by key. The typed getters all
// read through value(), which falls back on defaultValue() for a key not held, and then pick the
// alternative they expect from the variant. The setters all end in the overload taking a
// ParameterValue, which replaces what the key held before.
ParameterValue defaultValue(const Parameter& parameter) {
    switch (parameter.type) {
    case ParameterType::WholeNumber:
        return static_cast<std::int64_t>(parameter.defaultNumber);
    case ParameterType::Flag:
        return parameter.defaultNumber != 0;
    case ParameterType::Choice:
        return std::string(parameter.defaultChoice);
    case ParameterType::Decimal:
        break;
    }
    // Only decimals get here, and one that may be none defaults to none whatever its defaultNumber
    // says.
    if (parameter.noneAllowed) {
        return std::monostate{};
    }
    return parameter.defaultNumber;
}

ParameterValue ParameterValues::value(const Parameter& parameter) const {
    const auto found = m_values.find(parameter.key);
    return found != m_values.end() ? found->second : defaultValue(parameter);
}

long double ParameterValues::decimal(const Parameter& parameter) const {
    return optionalDecimal(parameter).value_or(0);
}

std::optional<long double> ParameterValues::optionalDecimal(const Parameter& parameter) const {
    const ParameterValue held = value(parameter);
    // Tells none from a held 0, which decimal() merges.
    if (const auto* number = std::get_if<long double>(&held)) {
        return *number;
    }
    return std::nullopt;
}

std::int64_t ParameterValues::wholeNumber(const Parameter& parameter) const {
    const ParameterValue held = value(parameter);
    const auto* number = std::get_if<std::int64_t>(&held);
    // A held value of another type, none included, reads as the row's default and not as 0.
    return number ? *number : static_cast<std::int64_t>(parameter.defaultNumber);
}

bool ParameterValues::flag(const Parameter& parameter) const {
    const ParameterValue held = value(parameter);
    const auto* set = std::get_if<bool>(&held);
    return set ? *set : parameter.defaultNumber != 0;
}

std::string ParameterValues::choice(const Parameter& parameter) const {
    const ParameterValue held = value(parameter);
    const auto* name = std::get_if<std::string>(&held);
    return name ? *name : std::string(parameter.defaultChoice);
}

void ParameterValues::set(const Parameter& parameter, long double number) {
    // The row's type picks the alternative stored, which must match what the getter looks for: 3.7
    // becomes 3 for a whole number, and 0.5 becomes true for a flag.
    switch (parameter.type) {
    case ParameterType::WholeNumber:
        set(parameter, ParameterValue(static_cast<std::int64_t>(number)));
        return;
    case ParameterType::Flag:
        set(parameter, ParameterValue(number != 0));
        return;
    case ParameterType::Decimal:
    case ParameterType::Choice:
        break;
    }
    set(parameter, ParameterValue(number));
}

void ParameterValues::setChoice(const Parameter& parameter, std::string_view choice) {
    set(parameter, ParameterValue(std::string(choice)));
}

void ParameterValues::set(const Parameter& parameter, ParameterValue value) {
    // Stored as given: range, type and allowed names are not checked here.
    m_values.insert_or_assign(std::string(parameter.key), std::move(value));
}

// None is stored as a value, so holds() is true afterwards and the row's default no longer
// applies.
void ParameterValues::setNone(const Parameter& parameter) {
    set(parameter, ParameterValue(std::monostate{}));
}

bool sameValue(const ParameterValue& a, const ParameterValue& b) {
    const auto* x = std::get_if<long double>(&a);
    const auto* y = std::get_if<long double>(&b);
    if (x && y) {
        // 0.0 and -0.0 compare equal, so the sign needs its own test.
        return *x == *y && std::signbit(*x) == std::signbit(*y);
    }
    return a == b;
}

std::string choicesText(const Parameter& parameter, std::string (*quote)(std::string_view)) {
    std::string text;
    for (std::size_t i = 0; i < parameter.choices.size(); ++i) {
        if (i > 0) {
            // The last name is joined by "or", the ones between by commas; two names get only the
            // "or", and a single one no separator.
            text += i + 1 == parameter.choices.size() ? " or " : ", ";
        }
        text += quote(parameter.choices[i]);
    }
    return text;
}

} // namespace stepatt::network
