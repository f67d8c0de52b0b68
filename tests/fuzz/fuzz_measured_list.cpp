// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of measured-part lists on any text, with a decimal mark chosen by the first byte: it
// either refuses the text with a short, printable, one-line message naming a line of it, or
// gives parts of positive finite values on lines that rise, which written out again read back
// as the same parts (the values to within a few units in the last place: the resistance reader
// reads a long decimal as the window's number text does, not always to the nearest value). The
// designer's reading in the local mark gives what the mark gives, or else what "." gives, or else
// the mark's refusal. Every label is UTF-8 of at most kMaxLabelBytes, and written to a CSV file
// starts no formula and holds no control character. Saved with a design, the parts are written
// and open again to the last bit.
#include "calc/design/csv_text.h"
#include "calc/design/extended_text.h"
#include "calc/matching/matching_file.h"
#include "calc/matching/measured_list.h"
#include "calc/text/utf8_text.h"
#include "fuzz_input.h"

#include <cmath>
#include <cstring>
#include <string>
#include <variant>

using namespace stepatt::matching;
using stepatt::fuzz::fail;
using stepatt::fuzz::printable;

namespace {

constexpr std::size_t kMaxMessageBytes = 512;
constexpr long double kReadBack = 1e-18L; // some units in the last place of extended

bool isOneLine(std::string_view text) {
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x20 || code == 0x7F) {
            return false;
        }
    }
    return true;
}

int lineCount(std::string_view text) {
    int lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++lines;
        }
    }
    return lines;
}

void checkRefusal(const MeasuredListError& error, std::string_view text) {
    if (error.message.empty() || error.message.size() > kMaxMessageBytes ||
        !isOneLine(error.message)) {
        fail("unreadable message " + printable(error.message.substr(0, 600)) + " for " +
             printable(text.substr(0, 200)));
    }
    const std::string named = "line " + std::to_string(error.line) + ": ";
    if (error.line < 0 || error.line > lineCount(text) ||
        (error.line > 0 && !error.message.starts_with(named))) {
        fail("message " + printable(error.message) + " names no line of the text");
    }
}

bool nearly(long double a, long double b) {
    return std::fabs(a - b) <= kReadBack * std::fabs(a);
}

// A part as a line the reader takes whatever the mark: the values' shortest texts, a tab, and
// the label in quotes.
std::string lineOf(const MeasuredPart& part) {
    std::string label;
    for (const char c : part.label) {
        label += c == '"' ? "\"\"" : std::string(1, c);
    }
    return stepatt::design::shortestText(part.nominalOhm) + '\t' +
           stepatt::design::shortestText(part.measuredOhm) + "\t\"" + label + "\"\n";
}

bool sameBits(long double a, long double b) {
    return std::memcmp(&a, &b, 10) == 0;
}

// What the reader gives, the design file keeps: saved with a design and opened again.
void checkSaved(const std::vector<MeasuredPart>& parts) {
    const MatchedDesign design{stepatt::design::Design{}, {parts, kMinChannels, std::nullopt}};
    const SavedTextOrError saved = savableDesignText(design);
    if (const auto* refused = std::get_if<stepatt::design::DesignFileError>(&saved)) {
        fail("a list that cannot be saved: " + refused->message);
    }
    const MatchedDesignOrError opened = matchedDesignFromText(std::get<std::string>(saved));
    const auto* read = std::get_if<MatchedDesign>(&opened);
    if (read == nullptr || read->matching.parts.size() != parts.size()) {
        fail("a saved list does not open again");
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const MeasuredPart& a = parts[i];
        const MeasuredPart& b = read->matching.parts[i];
        if (!sameBits(a.nominalOhm, b.nominalOhm) || !sameBits(a.measuredOhm, b.measuredOhm) ||
            a.label != b.label) {
            fail("a saved part opens as another: " + printable(lineOf(a)));
        }
    }
}

void checkLabel(const std::string& label) {
    if (label.size() > kMaxLabelBytes) {
        fail("a label of " + std::to_string(label.size()) + " bytes");
    }
    if (stepatt::withReplacementCharacters(label) != label) {
        fail("a label that is not UTF-8: " + printable(label));
    }
    const std::string field = stepatt::csvText(label);
    if (!field.empty() && std::string_view("=+-@").find(field.front()) != std::string_view::npos) {
        fail("a label's CSV field starts a formula: " + printable(field));
    }
    if (!isOneLine(field) || field.find("\xC2\x9B") != std::string::npos ||
        field.find("\xE2\x80\xAE") != std::string::npos) {
        fail("a label's CSV field holds a control character: " + printable(field));
    }
}

void checkParts(const std::vector<MeasuredPart>& parts, std::string_view text) {
    if (parts.empty() || parts.size() > kMaxMeasuredParts) {
        fail("a list of " + std::to_string(parts.size()) + " parts");
    }
    int line = 0;
    std::string written;
    for (const MeasuredPart& part : parts) {
        if (!(part.nominalOhm > 0) || !std::isfinite(part.nominalOhm) || !(part.measuredOhm > 0) ||
            !std::isfinite(part.measuredOhm)) {
            fail("a value that is no resistance from " + printable(text.substr(0, 200)));
        }
        if (part.line <= line || part.line > lineCount(text)) {
            fail("line " + std::to_string(part.line) + " out of order in " +
                 printable(text.substr(0, 200)));
        }
        line = part.line;
        checkLabel(part.label);
        written += lineOf(part);
    }
    const MeasuredListOrError again = parseMeasuredText(written, ".");
    const auto* reread = std::get_if<std::vector<MeasuredPart>>(&again);
    if (reread == nullptr || reread->size() != parts.size()) {
        fail("the parts written out do not read back: " + printable(written.substr(0, 300)));
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const MeasuredPart& a = parts[i];
        const MeasuredPart& b = (*reread)[i];
        if (!nearly(a.nominalOhm, b.nominalOhm) || !nearly(a.measuredOhm, b.measuredOhm) ||
            a.label != b.label) {
            fail("a part reads back as another: " + printable(lineOf(a)));
        }
    }
    checkSaved(parts);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    stepatt::fuzz::FuzzInput input(data, size);
    const std::string_view mark = stepatt::fuzz::decimalMarkFor(input.byte());
    const std::string_view text = input.rest();
    const MeasuredListOrError read = parseMeasuredText(text, mark);
    if (const auto* error = std::get_if<MeasuredListError>(&read)) {
        checkRefusal(*error, text);
    } else {
        checkParts(std::get<std::vector<MeasuredPart>>(read), text);
    }
    const MeasuredListOrError local = parseLocalMeasuredText(text, mark);
    const bool fellBack =
        std::holds_alternative<MeasuredListError>(read) && mark != "." &&
        std::holds_alternative<std::vector<MeasuredPart>>(parseMeasuredText(text, "."));
    const MeasuredListOrError expected = fellBack ? parseMeasuredText(text, ".") : read;
    if (local.index() != expected.index() ||
        (local.index() == 0 && std::get<0>(local) != std::get<0>(expected)) ||
        (local.index() == 1 && std::get<1>(local).message != std::get<1>(expected).message)) {
        fail("the local reading differs from the marks' for " + printable(text.substr(0, 200)));
    }
    return 0;
}
