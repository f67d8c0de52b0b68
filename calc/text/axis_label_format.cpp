// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/axis_label_format.h"

#include "calc/text/decimal_digits.h"

#include <algorithm>
#include <utility>

namespace stepatt {

namespace {

// The significant digits of an 80-bit value hold 18 decimal digits at most.
constexpr int kSignificantDigits = 18;

bool isPlaceholder(char c) {
    return c == '0' || c == '#';
}

// What a first pass over the format finds out. The writer needs the number of integer placeholders
// before it writes a digit, since digits are matched from the decimal point leftwards. "#,##0.0#"
// gives 4 integer placeholders with a minimum of 1, and 2 decimals with a minimum of 1, grouped.
struct Picture {
    int integerPlaceholders = 0;
    int integerMinimum = 0; // integer digits always printed
    int fractionPlaceholders = 0;
    int fractionMinimum = 0; // decimals always printed
    bool grouped = false;
};

// Only the first "." is the decimal point; later ones are copied like any other character.
Picture readPicture(std::string_view format) {
    Picture picture;
    bool afterPoint = false;
    int firstZero = -1;
    for (char c : format) {
        if (c == '.' && !afterPoint) {
            afterPoint = true;
        } else if (c == ',') {
            // A comma switches grouping on wherever it stands, even after the point; its position
            // has no influence on where separators go.
            picture.grouped = true;
        } else if (isPlaceholder(c) && afterPoint) {
            ++picture.fractionPlaceholders;
            if (c == '0') {
                // The last "0" decides, so a "#" before it counts as well: ".#0" always prints two
                // decimals.
                picture.fractionMinimum = picture.fractionPlaceholders;
            }
        } else if (isPlaceholder(c)) {
            if (c == '0' && firstZero < 0) {
                firstZero = picture.integerPlaceholders;
            }
            ++picture.integerPlaceholders;
        }
    }
    if (firstZero >= 0) {
        // From the leftmost "0" on, every placeholder must print a digit: "#0##" has 4
        // placeholders, the first zero at index 1, and so a minimum of 3.
        picture.integerMinimum = picture.integerPlaceholders - firstZero;
    }
    return picture;
}

struct SplitNumber {
    std::string integer;  // without leading zeros; empty for an integer part of zero
    std::string fraction; // without trailing zeros
};

// The digits are read as a fraction 0.ddd times ten to the exponent: "12345" with exponent 3
// splits into "123" and "45".
SplitNumber splitDigits(const DecimalDigits& decimal) {
    const std::string digits(decimal.digits, decimal.count);
    const int exponent = decimal.exponent;
    SplitNumber split;
    if (exponent > 0) {
        const auto integerLength = static_cast<std::size_t>(exponent);
        split.integer = digits.substr(0, std::min(integerLength, digits.size()));
        // Zeros fill the places that the digits do not reach: "12" with exponent 4 becomes "1200".
        split.integer.append(integerLength - split.integer.size(), '0');
        if (digits.size() > integerLength) {
            split.fraction = digits.substr(integerLength);
        }
    } else if (!digits.empty()) {
        // A negative exponent stands for zeros after the point: "5" with exponent -2 gives the
        // fraction "005".
        split.fraction = std::string(static_cast<std::size_t>(-exponent), '0') + digits;
    }
    return split;
}

class LabelWriter {
public:
    // Pads both parts to their minimum before anything is written, so the placeholders need no
    // zero handling of their own: "00.00" turns 5.3 into "05" and "30".
    LabelWriter(const Picture& picture, SplitNumber number, std::string_view separator,
                std::string_view mark)
        : m_picture(picture), m_number(std::move(number)), m_separator(separator), m_mark(mark) {
        auto& integer = m_number.integer;
        const auto minimum = static_cast<std::size_t>(m_picture.integerMinimum);
        if (integer.size() < minimum) {
            integer.insert(0, minimum - integer.size(), '0');
        }
        auto& fraction = m_number.fraction;
        const auto fractionMinimum = static_cast<std::size_t>(m_picture.fractionMinimum);
        if (fraction.size() < fractionMinimum) {
            fraction.append(fractionMinimum - fraction.size(), '0');
        }
    }

    // Good for one call per object, since the output and the placeholder counters are not reset.
    std::string write(std::string_view format, bool negative) {
        if (negative) {
            // The sign precedes any literal text of the format, so "$0" shows -5 as "-$5".
            m_out += '-';
        }
        for (char c : format) {
            if (c == '.' && !m_afterPoint) {
                writePoint();
            } else if (c == ',') {
                continue;
            } else if (isPlaceholder(c) && m_afterPoint) {
                writeFractionPlaceholder();
            } else if (isPlaceholder(c)) {
                writeIntegerPlaceholder();
            } else {
                m_out += c;
            }
        }
        return m_out;
    }

private:
    // A separator follows a digit when a multiple of three digits remains: in 1234567 that is
    // after the 1, with 6 left, and after the 4, with 3 left.
    void writeIntegerDigit(std::size_t index) {
        m_out += m_number.integer[index];
        const std::size_t remaining = m_number.integer.size() - 1 - index;
        if (m_picture.grouped && remaining > 0 && remaining % 3 == 0) {
            m_out += m_separator;
        }
    }

    // Digits are matched to placeholders from the decimal point leftwards; digits beyond the
    // leftmost placeholder are all written at it.
    void writeIntegerPlaceholder() {
        // With "##0" and 12345 the excess is 2, so the first placeholder writes "123" and the
        // others "4" and "5". With 7 the excess is -2: the first two placeholders get a negative
        // index and write nothing.
        const int excess =
            static_cast<int>(m_number.integer.size()) - m_picture.integerPlaceholders;
        const int index = m_integerPlaceholder + excess;
        if (m_integerPlaceholder == 0) {
            for (int i = 0; i < index; ++i) {
                writeIntegerDigit(static_cast<std::size_t>(i));
            }
        }
        if (index >= 0) {
            writeIntegerDigit(static_cast<std::size_t>(index));
        }
        ++m_integerPlaceholder;
    }

    void writePoint() {
        m_afterPoint = true;
        // Without a placeholder to carry them, the integer digits are written here: ".00" shows
        // 12.5 as "12.50".
        if (m_picture.integerPlaceholders == 0) {
            for (std::size_t i = 0; i < m_number.integer.size(); ++i) {
                writeIntegerDigit(i);
            }
        }
        // No decimals, no mark: "0.##" shows 5 as "5".
        if (!m_number.fraction.empty()) {
            m_out += m_mark;
        }
    }

    void writeFractionPlaceholder() {
        if (m_fractionPlaceholder < m_number.fraction.size()) {
            m_out += m_number.fraction[m_fractionPlaceholder];
        }
        ++m_fractionPlaceholder;
    }

    // Held by reference, like the two views below, so the picture and the texts must outlive the
    // writer.
    const Picture& m_picture;
    SplitNumber m_number;
    std::string_view m_separator;
    std::string_view m_mark;
    std::string m_out;
    bool m_afterPoint = false;
    int m_integerPlaceholder = 0;
    std::size_t m_fractionPlaceholder = 0;
};

} // namespace

std::string formatAxisLabel(std::string_view format, double value,
                            std::string_view thousandsSeparator, std::string_view decimalMark) {
    // The picture is read first because the conversion takes its number of decimals.
    const Picture picture = readPicture(format);
    const DecimalDigits decimal =
        toDecimalDigits(value, kSignificantDigits, picture.fractionPlaceholders);
    // NaN and infinity return before the writer is made, so their labels carry none of the
    // format's literal text.
    if (decimal.kind == DecimalDigits::Kind::NaN) {
        return "NAN";
    }
    if (decimal.kind == DecimalDigits::Kind::Infinity) {
        return value < 0 ? "-INF" : "INF";
    }
    LabelWriter writer(picture, splitDigits(decimal), thousandsSeparator, decimalMark);
    return writer.write(format, decimal.negative);
}

} // namespace stepatt
