// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace stepatt::network {

// What a parameter's value is: a decimal (a resistance where its unit is ohms), a whole
// number, a flag, or one of a few names.
enum class ParameterType { Decimal, WholeNumber, Flag, Choice };

// The values a decimal or whole number may take, both ends included.
struct ParameterRange {
    long double lowest = 0;
    long double highest = 0;
};

// One input of a kind, as a row of its table: everything the design file, the checks, the
// report tool and the designer's form need to read, check, write and show it.
struct Parameter {
    std::string_view key{}; // the design file's key, and the name its messages give the value
    ParameterType type = ParameterType::Decimal;
    std::string_view unit{}; // as the tool's messages say it: "ohms" (read as 47k, 4k7), "dB"
    ParameterRange range{};
    bool zeroAllowed = false;      // 0 besides the range: the ideal source
    bool noneAllowed = false;      // may hold no value (null in the file); none is the default
    long double defaultNumber = 0; // a decimal's, a whole number's or (not 0) a flag's
    std::string_view defaultChoice{};
    std::span<const std::string_view> choices{};
    bool required = false; // the report tool needs it given
    int fileVersion = 2;   // a later version's key is written only where it is not the default

    // The designer's form: the label with its mnemonic, the name its messages give the
    // field, the input's object name, unit, hint (placeholder) and tooltip; a whole number or a
    // decimal not of ohms steps in 1/stepDivisions units by stepUnits of them.
    std::string_view label{};
    std::string_view name{};
    std::string_view widgetName{};
    std::string_view formUnit{};
    std::string_view hint{};
    std::string_view tip{};
    bool clearButton = false;
    int stepDivisions = 1;
    int stepUnits = 1;

    // The report tool: "--contact", its value's name ("OHMS") and its lines of --help.
    std::string_view option{};
    std::string_view valueName{};
    std::string_view help{};
};

// A value of a parameter; std::monostate for none.
using ParameterValue = std::variant<std::monostate, long double, std::int64_t, bool, std::string>;

ParameterValue defaultValue(const Parameter& parameter);

// Values of parameters by key, as a design or a kind's inputs hold them. Read by a parameter's
// row, a value not held is the row's default.
class ParameterValues {
public:
    bool holds(std::string_view key) const { return m_values.contains(key); }
    ParameterValue value(const Parameter& parameter) const;

    long double decimal(const Parameter& parameter) const; // none reads as 0
    std::optional<long double> optionalDecimal(const Parameter& parameter) const;
    std::int64_t wholeNumber(const Parameter& parameter) const;
    bool flag(const Parameter& parameter) const;
    std::string choice(const Parameter& parameter) const;

    // Stores `number` as the row's type has it: a decimal, a whole number or a flag.
    void set(const Parameter& parameter, long double number);
    void setChoice(const Parameter& parameter, std::string_view choice);
    void set(const Parameter& parameter, ParameterValue value);
    void setNone(const Parameter& parameter);

    friend bool operator==(const ParameterValues&, const ParameterValues&) = default;

private:
    std::map<std::string, ParameterValue, std::less<>> m_values;
};

// Whether two values are the same to the bit: a zero's sign told apart.
bool sameValue(const ParameterValue& a, const ParameterValue& b);

// The names `parameter` may be, as a message lists them: "nearest, pair or search", each
// through `quote`.
std::string choicesText(const Parameter& parameter, std::string (*quote)(std::string_view));

} // namespace stepatt::network
