// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/chain_law.h"

#include "calc/float_faults.h"
#include "calc/text/number_text.h"
#include "calc/text/plain_number.h"

#include <cmath>

namespace stepatt {

namespace {

// Problem texts write "." as the decimal mark, whatever mark the list itself was read with.
std::string shown(long double value) {
    return GeneralText(value, ".");
}

// The index counts from 0 and the name from 1, so index 0 reads "tap 1".
std::string entryName(std::size_t index) {
    return "tap " + std::to_string(index + 1);
}

} // namespace

std::string tapListProblem(std::span<const long double> taps) {
    if (taps.empty()) {
        return "the tap list is empty";
    }
    // The whole list is tested for infinities and NaN before any value is compared, so the tests
    // below work on finite numbers alone.
    for (std::size_t i = 0; i < taps.size(); ++i) {
        if (!std::isfinite(taps[i])) {
            return entryName(i) + " is not a finite number";
        }
    }
    if (taps[0] != 0.0L) {
        return "the tap list must start at 0 dB, not at " + shown(taps[0]);
    }
    for (std::size_t i = 1; i < taps.size(); ++i) {
        // Equal neighbours fail as well as falling ones: for 0, 2, 2 the text names tap 3 as not
        // above tap 2.
        if (!(taps[i] > taps[i - 1])) {
            return entryName(i) + " (" + shown(taps[i]) + " dB) is not above " + entryName(i - 1) +
                   " (" + shown(taps[i - 1]) + " dB)";
        }
    }
    return {};
}

TapListReading readTapList(std::string_view text, std::string_view mark) {
    constexpr std::string_view kSpaces = " \t\n\r";
    // The decimal mark must not also split entries. With the mark ",", "0; 1,5" reads as 0 and
    // 1.5; with "." both "," and ";" separate.
    const std::string_view separators = mark == "," ? ";" : mark == ";" ? "," : ",;";
    TapListReading read;
    // Without this early return, a blank text would enter the loop and be reported as an empty
    // entry.
    if (text.find_first_not_of(kSpaces) == std::string_view::npos) {
        return read;
    }
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find_first_of(separators, start);
        std::string_view item =
            text.substr(start, end == std::string_view::npos ? text.npos : end - start);
        // After a closing separator the loop runs once more on an empty item, so "0, 1," is
        // refused here with entry 2.
        if (item.find_first_not_of(kSpaces) == std::string_view::npos) {
            read.problem = {TapListEntryProblem::Kind::EmptyEntry, read.tapDb.size(), {}};
            return read;
        }
        // Within an item, white space alone separates entries too.
        while (item.find_first_not_of(kSpaces) != std::string_view::npos) {
            item.remove_prefix(item.find_first_not_of(kSpaces));
            const std::string_view entry = item.substr(0, item.find_first_of(kSpaces));
            const std::optional<long double> value = readDecimal(entry, mark);
            if (!value) {
                // The count of values read so far is the 0-based index of the entry that failed;
                // the values before it stay in tapDb.
                read.problem = {TapListEntryProblem::Kind::NotANumber, read.tapDb.size(),
                                std::string(entry)};
                return read;
            }
            read.tapDb.push_back(*value);
            item.remove_prefix(entry.size());
        }
        if (end == std::string_view::npos) {
            return read;
        }
        start = end + 1;
    }
}

} // namespace stepatt
