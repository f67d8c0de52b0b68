// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/checks/run_check.h"

#include "calc/float_faults.h"
#include "calc/report_lines.h"
#include "calc/series_rounding.h"
#include "calc/text/float_parse.h"
#include "tests/support/checks/number_shape.h"
#include "tests/support/checks/report_shape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace stepatt::checks {
namespace {

using End = RecordedRun::End;
using Kind = Effect::Kind;

// Checks the recorded effects of one run against its inputs and describes the first departure, or
// gives an empty string when it finds none. RunWalker moves one index through the effects: first
// the opening, then the way the run ended is compared with what the inputs call for, then each row
// is taken with its line and points, and last the summary. The row passes collect the number of
// outputs, the largest error and the sum of the standard values, to which the summary lines are
// held. Numbers read back from the report text are compared with room for its rounding.
std::string quoted(std::string_view text) {
    std::string result(1, '"');
    result.append(text);
    result += '"';
    return result;
}

// The significant digits of a number text: no sign, mark, leading or trailing zeros.
std::string significantDigits(std::string_view text) {
    std::string digits;
    for (char c : text) {
        // A zero is skipped only while no other digit has been taken, so "  47000.00" collects
        // 4700000 and ends as "47".
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) {
            digits += c;
        }
    }
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
    }
    return digits;
}

std::vector<std::string> memberDigits(std::span<const long double> table, long double scale) {
    std::vector<std::string> members;
    for (long double entry : table) {
        // Rounding to a whole number removes the binary error of the product: at a scale of 100 an
        // entry of 4.87 becomes 487, and 4.7 becomes 470 and then "47".
        members.push_back(significantDigits(std::to_string(std::llround(entry * scale))));
    }
    return members;
}

// The members' digits are worked out once per series and thread: a sweep asks for them at
// every resistor line of millions of runs.
bool isSeriesMember(const std::string& digits, const SeriesTable& series) {
    using Decade = std::pair<const long double*, std::size_t>;
    // The key is the table's address and length, not its content, so a table must stay unchanged
    // in place while the thread lives. One map per thread needs no lock.
    thread_local std::map<Decade, std::vector<std::string>> known;
    auto [entry, added] = known.try_emplace(Decade{series.decade.data(), series.decade.size()});
    if (added) {
        entry->second = memberDigits(series.decade, 100);
    }
    const std::vector<std::string>& members = entry->second;
    return std::find(members.begin(), members.end(), digits) != members.end();
}

// Steps + 1 resistors, as the chart counts them; -1 and below for a uniform law without any.
int stepsOf(const ChainLaw& law) {
    if (const auto* uniform = std::get_if<UniformLaw>(&law)) {
        return uniform->steps;
    }
    // The size becomes an int before 1 is taken off, so an empty tap list gives -1 rather than a
    // huge unsigned number; three taps give 2.
    return static_cast<int>(std::get<TapLaw>(law).tapDb.size()) - 1;
}

// The convert error's message when the run must end with it; what() shows it up to a NUL.
std::optional<std::string> expectedConvertError(const RecalcInputs& inputs) {
    const auto* uniform = std::get_if<UniformLaw>(&inputs.law);
    // A dB text is only expected to fail for a uniform law with at least step 0; a tap law or a
    // negative step count calls for no convert error.
    if (!uniform || uniform->steps < 0) {
        return std::nullopt;
    }
    try {
        ParseFloatText(uniform->dbText, inputs.decimalMark);
    } catch (const EConvertError&) {
        std::string message =
            "'" + std::string(uniform->dbText) + "' is not a valid floating point value";
        return message.substr(0, message.find('\0'));
    }
    return std::nullopt;
}

// Narrowing to double overflows from here on, and the point is dropped.
constexpr long double kBeyondDouble = 1e308L;

// Walks the effects of one run and reports the first thing that is not as it must be.
class RunWalker {
public:
    // The inputs, the run and the options are kept by reference and must outlive the walker.
    RunWalker(const RecalcInputs& inputs, const RecordedRun& run, const RunCheckOptions& options)
        : m_in(inputs), m_run(run), m_options(options), m_mark(inputs.decimalMark),
          m_steps(stepsOf(inputs.law)), m_lines(inputs.series->name, inputs.decimalMark) {}

    // The order matters: each stage starts at the effect where the one before stopped, and
    // failureMessage relies on the opening being consumed when it compares the position with the
    // end.
    std::string problem() {
        if (std::string p = opening(); !p.empty()) {
            return p;
        }
        if (std::string p = failureMessage(); !p.empty()) {
            return p;
        }
        if (std::string p = passes(); !p.empty()) {
            return p;
        }
        return summary();
    }

private:
    // Looks at the next effect without consuming it; null once the run is used up.
    const Effect* next() const {
        return m_at < m_run.effects.size() ? &m_run.effects[m_at] : nullptr;
    }

    std::string opening() {
        static const Kind kinds[] = {Kind::ClearReport, Kind::ClearSeries, Kind::ClearSeries,
                                     Kind::ShowChart};
        // Only the two middle entries are compared; the outer ones fill the places of effects that
        // clear no series.
        static const ChartSeries cleared[] = {ChartSeries::Desired, ChartSeries::Desired,
                                              ChartSeries::Standard, ChartSeries::Desired};
        for (int i = 0; i < 4; ++i) {
            const Effect* e = next();
            if (!e || e->kind != kinds[i] ||
                (e->kind == Kind::ClearSeries && e->series != cleared[i])) {
                return "the run does not open with clear report, clear the desired and the "
                       "standard series, show chart";
            }
            ++m_at;
        }
        return {};
    }

    std::string failureMessage() {
        static const std::pair<End, const char*> messages[] = {
            {End::InvalidOp, "Invalid floating point operation"},
            {End::ZeroDivide, "Floating point division by zero"},
            {End::Overflow, "Floating point overflow"}};
        if (m_run.end == End::Other) {
            return "unexpected exception: " + m_run.message;
        }
        for (auto [end, message] : messages) {
            if (m_run.end == end && m_run.message != message) {
                return "fault with the message " + quoted(m_run.message);
            }
        }
        // Without steps there is no resistor to compute, so the run may only complete or stop
        // because the receiver failed.
        if (m_steps < 0 && m_run.end != End::Completed && m_run.end != End::Injected) {
            return "a failure without any step: " + m_run.message;
        }
        if (m_options.windowInputs && m_run.end != End::Completed) {
            return "a window input ended in the failure " + quoted(m_run.message);
        }

        std::optional<std::string> expected = expectedConvertError(m_in);
        // Checked both ways: a bad text must end in the convert error, and a good text must not.
        if (expected.has_value() != (m_run.end == End::ConvertError)) {
            return expected ? "a dB text that does not convert gave no EConvertError"
                            : "EConvertError for a dB text that converts";
        }
        // The position is just past the opening here, so any further effect before the convert
        // error is a fault.
        if (expected && (m_run.message != *expected || m_at != m_run.effects.size())) {
            return "expected only the failure " + quoted(*expected) + ", got " +
                   quoted(m_run.message) + " after " + std::to_string(m_run.effects.size()) +
                   " effects";
        }
        return {};
    }

    std::string passes() {
        while (const Effect* e = next()) {
            // The summary line is left unconsumed for summary().
            if (e->kind == Kind::Line && isSummaryLine(e->line)) {
                break;
            }
            if (e->kind != Kind::Row) {
                return "a report line or chart point without its row";
            }
            if (std::string p = pass(); !p.empty()) {
                return p;
            }
        }
        if (m_steps < 0 && m_groups > 0) {
            return "resistor lines for a negative step count";
        }
        if (m_in.totalOhm == 0 && m_groups > 0) {
            return "resistor lines for a total of 0";
        }
        // A total of 0 gives no resistor outputs; otherwise 3 steps give 4. The count is demanded
        // only of window inputs, since other runs may stop early.
        int expectedGroups = m_in.totalOhm == 0 ? 0 : m_steps + 1;
        if (m_options.windowInputs && m_steps >= 0 &&
            (m_groups != expectedGroups || m_incomplete)) {
            return std::to_string(m_groups) + " resistor outputs for " + std::to_string(m_steps) +
                   " steps";
        }
        return {};
    }

    // One pass: its row, its line made from the row, then its three points in series order at
    // the row's step position, each the row's value narrowed to double.
    std::string pass() {
        // The caller has already seen that the next effect is a row.
        const ChainRow row = next()->row;
        ++m_at;
        const Effect* lineEffect = next();
        if (!lineEffect || lineEffect->kind != Kind::Line || isSummaryLine(lineEffect->line)) {
            // A row may lack its line only where the receiver failed on a line, and only once per
            // run. The row still counts as an output, and passes() then wants another row or the
            // summary, so points without the line are refused.
            bool injectedHere =
                m_run.injected && m_run.injectedEffect.kind == Kind::Line && !m_injectedCut;
            if (!injectedHere) {
                return "a row without its report line";
            }
            m_injectedCut = true;
            m_incomplete = true;
            ++m_groups;
            return {};
        }
        const std::string& line = lineEffect->line;
        // The expected line comes from the library's own formatter, which shows that line and row
        // agree; readResistorLine then checks the layout independently.
        if (line != m_lines.resistorLine(row)) {
            return "report line " + quoted(line) + " is not the line of its row";
        }
        std::optional<ResistorFields> fields = readResistorLine(line, m_mark, m_in.series->name);
        if (!fields) {
            return "malformed resistor line " + quoted(line);
        }
        ++m_at;
        // Ordered like the chart series, since the count of points taken so far serves as index
        // here and as the series expected next.
        const std::array<long double, 3> rowValues = {row.desiredOhm, row.standardOhm,
                                                      row.errorPercent};
        std::array<long double, 4> shown;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            shown[i] = readNumber((*fields)[i], m_mark);
        }
        int points = 0;
        double x = 0;
        while (const Effect* e = next()) {
            if (e->kind != Kind::Point) {
                break;
            }
            if (e->series != static_cast<ChartSeries>(points) || (points > 0 && e->x != x)) {
                return "points out of order after " + quoted(line);
            }
            x = e->x;
            if (x != static_cast<double>(row.step)) {
                return "a point away from its row's step after " + quoted(line);
            }
            // Exact equality is right here because both sides are the same narrowing to double.
            if (e->y != static_cast<double>(rowValues[static_cast<std::size_t>(points)])) {
                return "a point that is not its row's value after " + quoted(line);
            }
            const auto index = static_cast<std::size_t>(points);
            if (std::string p = pointProblem(*e, shown[index], (*fields)[index]); !p.empty()) {
                return p + " after " + quoted(line);
            }
            ++points;
            ++m_at;
        }
        // Positions must rise strictly within 0 to m_steps. Gaps pass here; for window inputs the
        // count in passes() rules them out.
        if (row.step < 0 || row.step > m_steps || row.step <= m_lastStep) {
            return "step position " + std::to_string(row.step) + " out of order";
        }
        m_lastStep = row.step;
        if (points != 3) {
            // `points` is also the index of the first missing point: with 1 taken, the standard
            // point is missing, and the receiver must have failed on that series. A later point
            // cannot follow the gap, as the loop above would call it out of order.
            bool injectedHere = m_run.injected && m_run.injectedEffect.kind == Kind::Point &&
                                m_run.injectedEffect.series == static_cast<ChartSeries>(points) &&
                                !m_injectedCut;
            bool beyondDouble = std::fabs(shown[points]) >= kBeyondDouble;
            if (!injectedHere && !beyondDouble) {
                return "a resistor line with " + std::to_string(points) +
                       " points: " + quoted(line);
            }
            // A point beyond double's range is dropped before it reaches the receiver, so
            // only a point within it can be where the receiver failed.
            m_injectedCut = m_injectedCut || (injectedHere && !beyondDouble);
            m_incomplete = true;
        }
        ++m_groups;
        return lineProblem(*fields, shown);
    }

    static std::string pointProblem(const Effect& point, long double shown,
                                    std::string_view field) {
        if (!std::isfinite(point.y)) {
            return "a chart point that is not finite";
        }
        // Two decimals put the text up to 0.005 from the value, so 199.526 shown as 199.53 passes.
        // The relative part covers the precision of large doubles, and from 1e15 on the comparison
        // is skipped.
        if (std::fabs(point.y) < 1e15 && std::fabs(shown) < 1e15 &&
            std::fabs(shown - point.y) > 0.0051 + 1e-12 * std::fabs(point.y)) {
            return "chart point " + std::to_string(point.y) + " does not match " + quoted(field);
        }
        return {};
    }

    std::string lineProblem(const ResistorFields& f, const std::array<long double, 4>& shown) {
        std::string zero = "0" + m_mark + "00";
        auto trimmed = [](std::string_view s) { return s.substr(s.find_first_not_of(' ')); };
        // A negative desired value must appear unchanged as the standard value, with an error of
        // zero: "-2.04" twice, then "0.00".
        if (trimmed(f[0]).starts_with("-") && (f[1] != f[0] || trimmed(f[2]) != zero)) {
            return "a negative desired value was rounded or shows an error";
        }
        long double standard = shown[1];
        // Above 1, two decimals show at least three significant digits, while smaller values can
        // lose some: 0.0487 shows as 0.05. The upper limit keeps out texts with an exponent, whose
        // digits significantDigits would mix in.
        if (standard > 1.000001L && standard < 1e15L &&
            !isSeriesMember(significantDigits(f[1]), *m_in.series)) {
            return "standard value " + quoted(f[1]) + " is not in the series";
        }
        long double error = std::fabs(shown[2]);
        if (error > m_largestError) {
            m_largestError = error;
        }
        // NaN fails this comparison as well, so it makes the sum unusable just as infinity and
        // very large values do.
        if (std::fabs(standard) < 1e12L) {
            m_standardSum += standard;
        } else {
            m_sumUsable = false;
        }
        return {};
    }

    std::string summary() {
        std::vector<std::string_view> lines;
        for (; m_at < m_run.effects.size(); ++m_at) {
            const Effect& e = m_run.effects[m_at];
            if (e.kind != Kind::Line || !isSummaryLine(e.line)) {
                return "output after the summary began";
            }
            lines.push_back(e.line);
        }
        std::size_t expectedCount = 3;
        // A receiver failure may end the run only when it struck on a summary line; on a
        // resistor's line or point the run has to go on.
        if (m_run.end == End::Injected) {
            if (!m_run.injected || m_run.injectedEffect.kind != Kind::Line ||
                !isSummaryLine(m_run.injectedEffect.line)) {
                return "a receiver failure inside a resistor's output reached the caller";
            }
            // The run stops where the receiver failed, so the number of lines before that is
            // accepted as it is.
            expectedCount = lines.size();
        } else if (m_run.end != End::Completed) {
            // A run that ended in a fault of its own must not have started the summary.
            expectedCount = 0;
        }
        if (lines.size() != expectedCount) {
            return std::to_string(lines.size()) + " summary lines";
        }
        if (lines.size() > 0 && !lines[0].empty()) {
            return "the summary does not start with an empty line";
        }
        if (lines.size() > 1) {
            auto field = readMaxErrorLine(lines[1], m_mark);
            if (!field || trimmed(*field).starts_with("-")) {
                return "malformed " + quoted(lines[1]);
            }
            // Both numbers are read from texts of two decimals, so no tolerance is needed.
            if (readNumber(*field, m_mark) < m_largestError) {
                return quoted(lines[1]) + " is below an error shown in a line";
            }
        }
        if (lines.size() > 2) {
            auto field = readFactTotalLine(lines[2], m_mark);
            if (!field) {
                return "malformed " + quoted(lines[2]);
            }
            if (std::string p = factTotalProblem(*field); !p.empty()) {
                return p;
            }
        }
        return {};
    }

    std::string factTotalProblem(std::string_view field) {
        if (m_steps < 0) {
            // Six spaces and "0.00" fill the field's 10 characters.
            return field == "      0" + m_mark + "00" ? "" : "a chain without steps has a total";
        }
        // The sum can be compared only when each expected output was seen in full and its value
        // was small enough to add up.
        if (!m_sumUsable || m_incomplete || m_groups != m_steps + 1) {
            return {};
        }
        long double total = readNumber(field, m_mark);
        // Each shown value may be off by 0.005, and so may the total itself: 4 resistors allow
        // 0.025.
        if (std::fabs(total - m_standardSum) >
            0.005L * (m_groups + 1) + 1e-12L * std::fabs(total)) {
            return "Fact Total " + quoted(field) + " is not the sum of the standard values";
        }
        return {};
    }

    static std::string_view trimmed(std::string_view s) {
        std::size_t start = s.find_first_not_of(' ');
        return start == std::string_view::npos ? std::string_view() : s.substr(start);
    }

    const RecalcInputs& m_in;
    const RecordedRun& m_run;
    const RunCheckOptions& m_options;
    std::string m_mark;
    int m_steps;
    ReportLines m_lines;
    // Index of the first effect not yet consumed.
    std::size_t m_at = 0;
    // Counts rows, including those cut short.
    int m_groups = 0;
    // Set when a row lacks its line or some of its points.
    bool m_incomplete = false;
    // Set once a gap has been put down to the receiver's failure, so that a second gap cannot be
    // excused by it.
    bool m_injectedCut = false;
    // Starts below 0 so that the first row may stand at step 0.
    int m_lastStep = -1;
    long double m_largestError = 0;
    // Adds the rounded values from the report lines, not those of the rows.
    long double m_standardSum = 0;
    bool m_sumUsable = true;
};

} // namespace

std::string runProblem(const RecalcInputs& inputs, const RecordedRun& run,
                       const RunCheckOptions& options) {
    return RunWalker(inputs, run, options).problem();
}

} // namespace stepatt::checks
