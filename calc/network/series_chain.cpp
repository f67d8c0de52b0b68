// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/series_chain.h"

#include "calc/chain_physics.h"
#include "calc/extended_math.h"
#include "calc/float_environment.h"
#include "calc/float_faults.h"
#include "calc/network/circuit_values.h"
#include "calc/network/shared_parameters.h"
#include "calc/tap_attenuation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>

namespace stepatt::network {
namespace {

// Keeps the rows the run delivers (also of a run that fails) and hands every effect on to
// the tee, if any. A row the tee refuses is not kept, as the run does not keep it.
class RowCollector : public RecalcReceiver {
public:
    // The tee may be null and is not owned; it has to outlive the run that reports through this
    // collector.
    explicit RowCollector(RecalcReceiver* tee) : m_tee(tee) {}

    void clearReport() override {
        // Rows reported before a clear must go too, or they would be mixed with those of the
        // report that follows.
        rows.clear();
        if (m_tee) {
            m_tee->clearReport();
        }
    }
    void clearSeries(ChartSeries series) override {
        if (m_tee) {
            m_tee->clearSeries(series);
        }
    }
    void showChart() override {
        if (m_tee) {
            m_tee->showChart();
        }
    }
    void appendRow(const ChainRow& row) override {
        if (m_tee) {
            m_tee->appendRow(row);
        }
        rows.push_back(row);
    }
    void appendLine(std::string_view line) override {
        if (m_tee) {
            m_tee->appendLine(line);
        }
    }
    void appendPoint(ChartSeries series, double x, double y) override {
        if (m_tee) {
            m_tee->appendPoint(series, x, y);
        }
    }

    std::vector<ChainRow> rows;

private:
    RecalcReceiver* m_tee;
};

// The source's share of the level: the input impedance against the source in series with it.
long double sourceDb(long double inputOhm, long double sourceOhm) {
    // With an input impedance equal to the source the ratio is 0.5, about -6.02 dB; a source of 0
    // gives 0 dB.
    return log10Extended(inputOhm / (inputOhm + sourceOhm)) * 20.0L;
}

// A level of the chain as tapPhysics() gives it, with a source in front of it: the source
// divides with the input impedance, and the load sees the source through the upper part.
Level withSource(Level level, long double belowOhm, long double aboveOhm, long double sourceOhm) {
    // Needs the input impedance already in the level, and leaves that field as it was: it is the
    // chain's own, without the source.
    level.actualDb = level.actualDb + sourceDb(level.inputOhm, sourceOhm);
    const long double upper = aboveOhm + sourceOhm;
    // With 1000 ohms below the tap, 9000 above and a source of 1000, the upper path is 10000 and
    // the output impedance about 909 ohms. The load is not part of it.
    level.outputOhm = belowOhm * upper / (belowOhm + upper);
    return level;
}

// "R1" for the resistor at the ground end.
std::string partName(std::size_t index) {
    return numberedName("R", static_cast<long long>(index) + 1);
}

} // namespace

// Runs the recalculation, then turns its result into parts, sums from the ground end and a law,
// each indexed from the grounded resistor up. A run that throws a std::exception does not escape:
// its message and the rows delivered so far are kept, and the parts, sums and law stay empty.
SeriesChain::SeriesChain(const RecalcInputs& inputs, RecalcReceiver* tee,
                         const std::optional<TwoPartRule>& twoPart) {
    RowCollector collector(tee);
    RunResult result;
    try {
        result = recalculate(inputs, collector);
    } catch (const std::exception& error) {
        m_failure = withFullStop(error.what());
        m_rows = std::move(collector.rows);
        return;
    }
    m_rows = std::move(collector.rows);
    m_factTotalOhm = result.factTotal;
    m_maxErrorPercent = result.maxError;
    const long double none = std::numeric_limits<long double>::quiet_NaN();
    // Each part starts with NaN for its ideal value and error, and each law entry is NaN as well;
    // the loop over the rows fills them in, so a resistor without a row keeps NaN.
    m_parts.resize(result.standardOhm.size());
    m_lawDb.assign(result.standardOhm.size(), none);
    for (std::size_t i = 0; i < result.standardOhm.size(); ++i) {
        m_parts[i] = {partName(i),           Arm::Shunt, static_cast<int>(i + 1), none,
                      result.standardOhm[i], none};
    }
    long double below = 0;
    for (const Part& part : m_parts) {
        // Stores the running sum including this resistor: values 100, 50 and 70 give 100, 150 and
        // 220.
        m_belowOhm.push_back(below += part.standardOhm);
    }
    for (const ChainRow& row : m_rows) {
        Part& part = m_parts[static_cast<std::size_t>(row.step)];
        part.desiredOhm = row.desiredOhm;
        part.errorPercent = row.errorPercent;
        // The row holds a level and the law an attenuation, so the sign turns: a target of -20 dB
        // is stored as 20.
        m_lawDb[static_cast<std::size_t>(row.step)] = -row.targetDb;
    }
    // The redesign walks rows and parts by one common index, so it needs a row for every part.
    if (twoPart && m_rows.size() == m_parts.size()) {
        redesignWithTwoParts(inputs, *twoPart);
    }
}

// Rounds every resistor again with two-part values, aiming at the same ideal tap sums as the run.
// Working up from ground, each resistor makes up for the rounding of those beneath it, so errors
// do not pile up along the chain.
void SeriesChain::redesignWithTwoParts(const RecalcInputs& inputs, const TwoPartRule& rule) {
    const FloatEnvironmentScope environment;
    long double singleBelow = 0; // the run's sum below each resistor
    long double below = 0;       // the sum as built with two parts
    // The run's maximum belongs to the single values being replaced, so it is gathered afresh.
    m_maxErrorPercent = 0;
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        ChainRow& row = m_rows[i];
        Part& part = m_parts[i];
        // The run placed the tap's ideal sum at what it asked of the resistor over its sum below.
        const long double idealSum = row.desiredOhm + singleBelow;
        // Must come before the row is overwritten further down, since it needs the run's own value
        // and not the new one.
        singleBelow += row.standardOhm;
        // If the run asked 130 ohms over its sum of 100, the ideal sum is 230; with 102.9 built
        // below so far, this resistor is asked for 127.1.
        part.desiredOhm = idealSum - below;
        adoptValue(part, roundToParts(part.desiredOhm, *inputs.series, rule));
        below += part.standardOhm;
        m_belowOhm[i] = below;
        row.desiredOhm = part.desiredOhm;
        row.standardOhm = part.standardOhm;
        row.errorPercent = part.errorPercent;
        // Without a load the level is the built sum against the requested total, not against the
        // total as built: 1000 of 10000 gives -20 dB.
        row.tapDb = inputs.loadOhm
                        ? loadedTapDb(below, ChainRemainder{inputs.totalOhm, below}, inputs.loadOhm)
                        : log10Extended(below / inputs.totalOhm) * 20.0L;
        m_maxErrorPercent = std::max(m_maxErrorPercent, std::fabs(part.errorPercent));
    }
    m_factTotalOhm = below;
}

// Returns 0 unless complete() holds, which also leaves the loops bounded by this count with
// nothing to do.
std::size_t SeriesChain::positionCount() const {
    return complete() ? m_parts.size() : 0;
}

long double SeriesChain::lawDb(std::size_t position) const {
    return m_lawDb.at(position);
}

long double SeriesChain::referenceDb(const Surroundings& surroundings) const {
    // The top tap is the input itself: 0 dB, whatever the rounding of the chain's sums gives.
    if (surroundings.sourceOhm == 0 || m_parts.empty()) {
        return 0;
    }
    // With a source the top tap is no longer at 0 dB: an unloaded chain of 10000 ohms behind a
    // source of 10000 gives about -6.02 dB.
    return evaluate(m_parts.size() - 1, standardOhm(), surroundings).actualDb;
}

Level SeriesChain::evaluate(std::size_t position, std::span<const long double> partOhm,
                            const Surroundings& surroundings) const {
    // Works out every tap to return one, so code that needs all positions does better with a
    // single call of levels(). A position past the end throws.
    return levels(partOhm, surroundings).at(position);
}

std::vector<Level> SeriesChain::levels(std::span<const long double> partOhm,
                                       const Surroundings& surroundings) const {
    std::vector<Level> levels = tapPhysics(partOhm, surroundings.loadOhm);
    if (surroundings.sourceOhm == 0) {
        return levels;
    }
    const FloatEnvironmentScope environment;
    // The whole sum has to be known first, because the part above each tap is found as total less
    // below. Both come from the values passed in, not from the designed ones.
    long double total = 0;
    for (const long double value : partOhm) {
        total += value;
    }
    long double below = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        below += partOhm[i];
        levels[i] = withSource(levels[i], below, total - below, surroundings.sourceOhm);
    }
    return levels;
}

// The same divider as levels(), in double and as a plain voltage ratio instead of dB, with the
// source included. Both spans need at least positionCount() entries.
void SeriesChain::gains(std::span<const double> partOhm, const Surroundings& surroundings,
                        std::span<double> gains) const {
    const double load = surroundings.loadOhm ? static_cast<double>(*surroundings.loadOhm)
                                             : std::numeric_limits<double>::infinity();
    const auto source = static_cast<double>(surroundings.sourceOhm);
    double total = 0;
    for (const double value : partOhm) {
        total += value;
    }
    double below = 0;
    for (std::size_t i = 0; i < positionCount(); ++i) {
        below += partOhm[i];
        // An infinite load has its own branch because the formula would give infinity over
        // infinity, a NaN.
        const double lower = std::isinf(load) ? below : below * load / (below + load);
        const double input = total - below + lower;
        // With 1000 ohms below the tap of a 10000 chain, a load of 1000 and a source of 500, lower
        // is 500, input 9500 and the gain 0.05.
        gains[i] = lower / (input + source);
    }
}

void SeriesChain::outputOhms(std::span<const double> partOhm, const Surroundings& surroundings,
                             std::span<double> outputOhm) const {
    const auto source = static_cast<double>(surroundings.sourceOhm);
    double total = 0;
    for (const double value : partOhm) {
        total += value;
    }
    double below = 0;
    for (std::size_t i = 0; i < positionCount(); ++i) {
        below += partOhm[i];
        // Seen from the output, the source is in series with the upper part; the load is left out,
        // as in withSource().
        outputOhm[i] = parallel(below, total - below + source);
    }
}

void SeriesChain::uses(std::size_t position, std::span<Use> uses) const {
    for (std::size_t i = 0; i < uses.size(); ++i) {
        // The tap sits above its own resistor, so that one counts as shunt: at position 2 of five,
        // R1 to R3 are shunt, R4 and R5 series.
        uses[i] = i <= position ? Use::Shunt : Use::Series;
    }
}

std::vector<CircuitElement> SeriesChain::circuit(std::size_t position) const {
    // The string from ground up to the input through a node at every tap, the wiper on the
    // position's tap.
    std::vector<CircuitElement> elements;
    const std::size_t count = m_parts.size();
    // Names the junctions from the ground end. With three resistors, R1 lies between t1 and 0, R2
    // between t2 and t1, R3 between in and t2.
    const auto node = [&](std::size_t tap) {
        if (tap == 0) {
            return std::string("0");
        }
        if (tap == count) {
            return std::string("in");
        }
        return numberedName("t", static_cast<long long>(tap));
    };
    for (std::size_t i = 0; i < count; ++i) {
        elements.push_back({m_parts[i].name, node(i + 1), node(i), i});
    }
    // The wiper is a connection and not a resistor, so it carries no part index. At the top
    // position it joins in directly to out.
    elements.push_back({"wiper", node(position + 1), "out", std::nullopt});
    return elements;
}

std::optional<ResistorRun> SeriesChain::resistorRun() const {
    return ResistorRun{m_rows, m_factTotalOhm, m_maxErrorPercent};
}

std::vector<PartLugs> SeriesChain::partLugs() const {
    std::vector<PartLugs> lugs;
    for (std::size_t i = 0; i < positionCount(); ++i) {
        const auto lug = static_cast<long long>(i) + 1;
        // Resistor i bridges lugs i + 1 and i, so neighbours share a lug and lug 0 is the ground
        // end.
        lugs.push_back({i, lug, lug - 1});
    }
    return lugs;
}

std::optional<long double> SeriesChain::armOhm(std::size_t position, Arm arm) const {
    // The checked access comes first, so an empty chain throws here and never reaches back() on an
    // empty vector.
    const long double below = m_belowOhm.at(position);
    return arm == Arm::Shunt ? below : m_belowOhm.back() - below;
}

std::vector<DbRange> SeriesChain::worstCase(const Surroundings& surroundings,
                                            long double tolerance) const {
    // The direct calculation below takes no source, so a source other than 0 goes to the general
    // analysis.
    if (surroundings.sourceOhm != 0) {
        return Network::worstCase(surroundings, tolerance);
    }
    const FloatEnvironmentScope environment;
    long double total = 0;
    for (const Part& part : m_parts) {
        total += part.standardOhm;
    }
    std::vector<DbRange> ranges;
    ranges.reserve(positionCount());
    long double below = 0;
    for (std::size_t i = 0; i < positionCount(); ++i) {
        // Uses the designed values, each sum including the resistor under the tap; the top
        // position therefore has below equal to the total.
        below += m_parts[i].standardOhm;
        ranges.push_back(worstCaseDb(below, total, surroundings.loadOhm, tolerance));
    }
    return ranges;
}

ToleranceAnalysis SeriesChain::monteCarlo(const Surroundings& surroundings,
                                          const ToleranceSettings& settings, int threads,
                                          std::stop_token stop) const {
    // The chain's own analysis draws one part a value: a chain of two-part values takes the
    // analysis of any network, which draws every part.
    const bool twoParts = std::ranges::any_of(
        m_parts, [](const Part& part) { return part.combination != Combination::Single; });
    // A source also rules out the chain's own analysis, which is handed only the values and the
    // load.
    if (surroundings.sourceOhm != 0 || twoParts) {
        return Network::monteCarlo(surroundings, settings, threads, std::move(stop));
    }
    return analyseToleranceParallel(standardOhm(), surroundings.loadOhm, settings, threads,
                                    std::move(stop));
}

namespace {

class SeriesChainKind final : public Kind {
public:
    std::string_view name() const override { return "series"; }
    std::string_view title() const override { return "Series chain"; }
    std::span<const Field> fields() const override { return kFields; }
    std::span<const Parameter> parameters() const override { return kParameters; }
    std::span<const Rounding> roundings() const override { return kRoundings; }
    int polesPerChannel() const override { return 1; }
    std::string_view switchNote() const override {
        return "A switch of one pole per channel, its wiper on the taps.";
    }
    std::unique_ptr<Network> design(const NetworkInputs& inputs,
                                    RecalcReceiver* tee) const override {
        // A failed run still yields a network, with the failure recorded in it, so a non-null
        // result does not mean the design succeeded.
        return std::make_unique<SeriesChain>(inputs.common, tee, inputs.twoPart);
    }

private:
    static constexpr std::array<Field, 2> kFields{Field::Total, Field::Law};
    static constexpr std::array<Parameter, 1> kParameters{kSourceParameter};
    static constexpr std::array<Rounding, 1> kRoundings{Rounding::Nearest};
};

} // namespace

const Kind& seriesChainKind() {
    // Built on the first call and shared by all later ones, so the reference stays valid and may
    // be compared by address.
    static const SeriesChainKind kind;
    return kind;
}

} // namespace stepatt::network
