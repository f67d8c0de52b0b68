// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/series_table.h"

namespace stepatt {

namespace {

// The values of IEC 60063, one decade each, with the closing 10.0. The E3 to E24 values are
// the standard's own (not all of them the rounded geometric series), and E24 is no subset of
// E96, so every table is written out.
constexpr std::array<long double, 4> kE3 = {
    1.0L,
    2.2L,
    4.7L,
    10.0L,
};

// The size counts the closing 10.0 as well, so it is one more than the series' number. With too
// few values std::array would fill the end with zeros and break the ascending order that the
// search relies on.
constexpr std::array<long double, 7> kE6 = {
    1.0L, 1.5L, 2.2L, 3.3L, 4.7L, 6.8L, 10.0L,
};

// Every second entry of E24, starting from 1.0.
constexpr std::array<long double, 13> kE12 = {
    1.0L, 1.2L, 1.5L, 1.8L, 2.2L, 2.7L, 3.3L, 3.9L, 4.7L, 5.6L, 6.8L, 8.2L, 10.0L,
};

constexpr std::array<long double, 25> kE24 = {
    1.0L, 1.1L, 1.2L, 1.3L, 1.5L, 1.6L, 1.8L, 2.0L, 2.2L, 2.4L, 2.7L, 3.0L,  3.3L,
    3.6L, 3.9L, 4.3L, 4.7L, 5.1L, 5.6L, 6.2L, 6.8L, 7.5L, 8.2L, 9.1L, 10.0L,
};

// Every second entry of E96, starting from 1.00.
constexpr std::array<long double, 49> kE48 = {
    1.00L, 1.05L, 1.10L, 1.15L, 1.21L, 1.27L, 1.33L, 1.40L, 1.47L, 1.54L, 1.62L, 1.69L, 1.78L,
    1.87L, 1.96L, 2.05L, 2.15L, 2.26L, 2.37L, 2.49L, 2.61L, 2.74L, 2.87L, 3.01L, 3.16L, 3.32L,
    3.48L, 3.65L, 3.83L, 4.02L, 4.22L, 4.42L, 4.64L, 4.87L, 5.11L, 5.36L, 5.62L, 5.90L, 6.19L,
    6.49L, 6.81L, 7.15L, 7.50L, 7.87L, 8.25L, 8.66L, 9.09L, 9.53L, 10.0L,
};

// 1.2, a value of E24, is missing here: the nearest entries are 1.18 and 1.21.
constexpr std::array<long double, 97> kE96 = {
    1.00L, 1.02L, 1.05L, 1.07L, 1.10L, 1.13L, 1.15L, 1.18L, 1.21L, 1.24L, 1.27L, 1.30L, 1.33L,
    1.37L, 1.40L, 1.43L, 1.47L, 1.50L, 1.54L, 1.58L, 1.62L, 1.65L, 1.69L, 1.74L, 1.78L, 1.82L,
    1.87L, 1.91L, 1.96L, 2.00L, 2.05L, 2.10L, 2.15L, 2.21L, 2.26L, 2.32L, 2.37L, 2.43L, 2.49L,
    2.55L, 2.61L, 2.67L, 2.74L, 2.80L, 2.87L, 2.94L, 3.01L, 3.09L, 3.16L, 3.24L, 3.32L, 3.40L,
    3.48L, 3.57L, 3.65L, 3.74L, 3.83L, 3.92L, 4.02L, 4.12L, 4.22L, 4.32L, 4.42L, 4.53L, 4.64L,
    4.75L, 4.87L, 4.99L, 5.11L, 5.23L, 5.36L, 5.49L, 5.62L, 5.76L, 5.90L, 6.04L, 6.19L, 6.34L,
    6.49L, 6.65L, 6.81L, 6.98L, 7.15L, 7.32L, 7.50L, 7.68L, 7.87L, 8.06L, 8.25L, 8.45L, 8.66L,
    8.87L, 9.09L, 9.31L, 9.53L, 9.76L, 10.0L,
};

// An exception to the geometric rule stands near the end: 10^(185/192) is about 9.195 and just
// below it, so it would round to 9.19, but the entry is 9.20.
constexpr std::array<long double, 193> kE192 = {
    1.00L, 1.01L, 1.02L, 1.04L, 1.05L, 1.06L, 1.07L, 1.09L, 1.10L, 1.11L, 1.13L, 1.14L, 1.15L,
    1.17L, 1.18L, 1.20L, 1.21L, 1.23L, 1.24L, 1.26L, 1.27L, 1.29L, 1.30L, 1.32L, 1.33L, 1.35L,
    1.37L, 1.38L, 1.40L, 1.42L, 1.43L, 1.45L, 1.47L, 1.49L, 1.50L, 1.52L, 1.54L, 1.56L, 1.58L,
    1.60L, 1.62L, 1.64L, 1.65L, 1.67L, 1.69L, 1.72L, 1.74L, 1.76L, 1.78L, 1.80L, 1.82L, 1.84L,
    1.87L, 1.89L, 1.91L, 1.93L, 1.96L, 1.98L, 2.00L, 2.03L, 2.05L, 2.08L, 2.10L, 2.13L, 2.15L,
    2.18L, 2.21L, 2.23L, 2.26L, 2.29L, 2.32L, 2.34L, 2.37L, 2.40L, 2.43L, 2.46L, 2.49L, 2.52L,
    2.55L, 2.58L, 2.61L, 2.64L, 2.67L, 2.71L, 2.74L, 2.77L, 2.80L, 2.84L, 2.87L, 2.91L, 2.94L,
    2.98L, 3.01L, 3.05L, 3.09L, 3.12L, 3.16L, 3.20L, 3.24L, 3.28L, 3.32L, 3.36L, 3.40L, 3.44L,
    3.48L, 3.52L, 3.57L, 3.61L, 3.65L, 3.70L, 3.74L, 3.79L, 3.83L, 3.88L, 3.92L, 3.97L, 4.02L,
    4.07L, 4.12L, 4.17L, 4.22L, 4.27L, 4.32L, 4.37L, 4.42L, 4.48L, 4.53L, 4.59L, 4.64L, 4.70L,
    4.75L, 4.81L, 4.87L, 4.93L, 4.99L, 5.05L, 5.11L, 5.17L, 5.23L, 5.30L, 5.36L, 5.42L, 5.49L,
    5.56L, 5.62L, 5.69L, 5.76L, 5.83L, 5.90L, 5.97L, 6.04L, 6.12L, 6.19L, 6.26L, 6.34L, 6.42L,
    6.49L, 6.57L, 6.65L, 6.73L, 6.81L, 6.90L, 6.98L, 7.06L, 7.15L, 7.23L, 7.32L, 7.41L, 7.50L,
    7.59L, 7.68L, 7.77L, 7.87L, 7.96L, 8.06L, 8.16L, 8.25L, 8.35L, 8.45L, 8.56L, 8.66L, 8.76L,
    8.87L, 8.98L, 9.09L, 9.20L, 9.31L, 9.42L, 9.53L, 9.65L, 9.76L, 9.88L, 10.0L,
};

// Counts, for each hundredth n, the entries at or below n / 100, which is also the index of the
// first entry above it. In E24, n = 250 gives 10, and entry 10 is 2.7. Below n = 100 the count is
// 0; from n = 1000 on it is N, one past the last entry, so a reader must check it before indexing.
template <std::size_t N>
constexpr std::array<std::uint8_t, kGuessCount>
positionGuesses(const std::array<long double, N>& table) {
    // The count can reach N itself, so N has to fit the byte; the largest table has 193 entries.
    static_assert(N <= 255, "a guess counts entries in one byte");
    std::array<std::uint8_t, kGuessCount> guesses{};
    for (std::size_t n = 0; n < kGuessCount; ++n) {
        std::uint8_t count = 0;
        for (const long double entry : table) {
            // An entry counts at its own hundredth: 220 / 100 and the literal 2.2L both round to
            // the same extended value, so the comparison holds with equality.
            count += entry <= static_cast<long double>(n) / 100.0L ? 1 : 0;
        }
        guesses[n] = count;
    }
    return guesses;
}

// Worked out by the compiler from the tables above, so a changed entry carries over into its
// guesses without a second edit.
constexpr auto kE3Guesses = positionGuesses(kE3);
constexpr auto kE6Guesses = positionGuesses(kE6);
constexpr auto kE12Guesses = positionGuesses(kE12);
constexpr auto kE24Guesses = positionGuesses(kE24);
constexpr auto kE48Guesses = positionGuesses(kE48);
constexpr auto kE96Guesses = positionGuesses(kE96);
constexpr auto kE192Guesses = positionGuesses(kE192);

// Handles ASCII letters only and ignores the locale, which std::toupper would consult.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Equal sizes are established first, because the loop indexes both names with the same i.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

// The header's extern declarations give these constants external linkage; a const object at
// namespace scope would otherwise be local to this source file.
const std::array<long double, 4> E3Table = kE3;
const std::array<long double, 7> E6Table = kE6;
const std::array<long double, 13> E12Table = kE12;
const std::array<long double, 25> E24Table = kE24;
const std::array<long double, 49> E48Table = kE48;
const std::array<long double, 97> E96Table = kE96;
const std::array<long double, 193> E192Table = kE192;

// Both spans only refer to their arrays, which live as long as the program. Table and guesses must
// come from the same series: the rounding starts at the guessed index, and the counts of a longer
// series could lead it past the end of a shorter table.
const SeriesTable kE3Series{"E3", E3Table, kE3Guesses};
const SeriesTable kE6Series{"E6", E6Table, kE6Guesses};
const SeriesTable kE12Series{"E12", E12Table, kE12Guesses};
const SeriesTable kE24Series{"E24", E24Table, kE24Guesses};
const SeriesTable kE48Series{"E48", E48Table, kE48Guesses};
const SeriesTable kE96Series{"E96", E96Table, kE96Guesses};
const SeriesTable kE192Series{"E192", E192Table, kE192Guesses};

const std::array<const SeriesTable*, 7> kStandardSeries = {
    &kE3Series, &kE6Series, &kE12Series, &kE24Series, &kE48Series, &kE96Series, &kE192Series,
};

// Only a whole name matches, whatever its case: "e24" finds E24, while "24" and an empty name give
// nullptr.
const SeriesTable* findSeries(std::string_view name) noexcept {
    for (const SeriesTable* series : kStandardSeries) {
        if (sameName(series->name, name)) {
            return series;
        }
    }
    return nullptr;
}

} // namespace stepatt
