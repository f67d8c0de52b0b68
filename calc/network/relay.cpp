// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/relay.h"

#include "calc/extended_math.h"
#include "calc/float_environment.h"
#include "calc/input_error.h"
#include "calc/network/circuit_values.h"
#include "calc/network/rotary_law.h"
#include "calc/network/shared_parameters.h"
#include "calc/series_rounding.h"
#include "calc/text/number_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace stepatt::network {
namespace {

// The relay's parameters as its table reads them.
struct RelayValues {
    std::int64_t sections;
    long double stepDb;
    long double impedanceOhm;
    long double sourceOhm;
    long double contactOhm;
    long double contactSpreadOhm;
};

// Reads the values without judging them; checkInputs() must pass before they are used to size or
// design anything.
RelayValues relayValues(const NetworkInputs& inputs) {
    const ParameterValues& values = inputs.parameters;
    return {
        values.wholeNumber(kRelaySectionsParameter), values.decimal(kRelayStepParameter),
        values.decimal(kImpedanceParameter),         sourceOhmOf(inputs),
        values.decimal(kRelayContactParameter),      values.decimal(kRelayContactSpreadParameter)};
}

bool isNonNegative(long double ohms) {
    // NaN fails the comparison and infinity fails isfinite, so both are refused along with
    // negative values.
    return ohms >= 0 && std::isfinite(ohms);
}

void checkInputs(const NetworkInputs& inputs, const RelayValues& relay) {
    // Checked first because the design dereferences the series without looking again.
    if (inputs.common.series == nullptr) {
        throw InputError("no series given");
    }
    // This bound has to hold before the count is narrowed to int and used as a shift: the codes
    // number 2^sections. At least one section is also needed for EveryCombination to have a first
    // level.
    if (relay.sections < 1 || relay.sections > RelayNetwork::kMaxSections) {
        throw InputError("the sections must be from 1 to " +
                         std::to_string(RelayNetwork::kMaxSections) + ", not " +
                         std::to_string(relay.sections));
    }
    // Written as a negated comparison so that NaN, for which every ordering is false, is refused
    // too. The impedance and load tests below use the same form.
    if (!(relay.stepDb >= RelayNetwork::kMinStepDb) || !std::isfinite(relay.stepDb)) {
        throw InputError("the step must be 0.05 dB or more");
    }
    if (!(relay.impedanceOhm > 0) || !std::isfinite(relay.impedanceOhm)) {
        throw InputError("the impedance must be a positive number of ohms");
    }
    if (!isNonNegative(relay.sourceOhm)) {
        throw InputError("the source must be a number of ohms, 0 or more");
    }
    if (!isNonNegative(relay.contactOhm)) {
        throw InputError("the contact resistance must be a number of ohms, 0 or more");
    }
    if (!isNonNegative(relay.contactSpreadOhm)) {
        throw InputError("the contacts' spread must be a number of ohms, 0 or more");
    }
    const std::optional<long double>& load = inputs.common.loadOhm;
    // Rt in parallel with the load has to come to the impedance, and Rt = z x load / (load - z) is
    // positive and finite only for a load above z. No load at all is allowed.
    if (load && !(*load > relay.impedanceOhm)) {
        throw FieldError(Field::Load, "a relay attenuator of input impedance " +
                                          ohmText(relay.impedanceOhm) + " cannot drive a load of " +
                                          ohmText(*load) +
                                          ": the load must be above the impedance");
    }
    // Infinity passes the comparison above, so it needs its own test. An open output is expressed
    // by leaving the load out.
    if (load && !std::isfinite(*load)) {
        throw InputError("the load must be a positive number of ohms");
    }
}

std::string sectionName(std::string_view prefix, int section) {
    // Sections count from 0 in the code and from 1 in names, so section 0 has Rs1 and Rp1.
    return numberedName(prefix, section + 1);
}

// Every code's gain at once, from the load end: after the sections from the load end down to
// section j, entry e holds the code's bits j and above (e = c >> j), so each section doubles the
// entries and the whole costs two sections a code.
template <typename Value> class CodeTree {
public:
    CodeTree(int sections, Value termination, Value load, Value contact)
        : m_sections(sections), m_contact(contact), m_end(parallel(termination, load)),
          m_impedance(std::size_t{1} << sections), m_gain(std::size_t{1} << sections) {}

    // The gain of every code from a source of `source` ohms, with section i's arms at
    // series(i) and shunt(i), every closed contact at the tree's contact resistance.
    template <typename SeriesOf, typename ShuntOf>
    void evaluate(const SeriesOf& series, const ShuntOf& shunt, Value source,
                  std::span<Value> out) {
        const auto contact = [this](int) { return m_contact; };
        evaluate(series, shunt, contact, contact, source, out);
    }

    // The same with section i's bypassing contact at bypass(i) and the contact under its shunt
    // arm at under(i).
    template <typename SeriesOf, typename ShuntOf, typename BypassOf, typename UnderOf>
    void evaluate(const SeriesOf& series, const ShuntOf& shunt, const BypassOf& bypass,
                  const UnderOf& under, Value source, std::span<Value> out) {
        // Every evaluation starts from the load end afresh: the entries below are overwritten.
        m_impedance[0] = m_end;
        m_gain[0] = 1;
        std::size_t entries = 1;
        for (int section = m_sections - 1; section >= 0; --section) {
            const Value rs = series(section);
            // The shunt arm reaches ground through its contact, so the two add before they meet
            // the impedance behind the section.
            const Value rp = shunt(section) + under(section);
            const Value rc = bypass(section);
            // Runs downwards because the results go into the same arrays. Entry e is written to 2e
            // and 2e + 1, which are past the entries still to be read; running upwards, entry 1
            // would be lost while entry 0 was handled.
            for (std::size_t e = entries; e-- > 0;) {
                const Value z = m_impedance[e];
                const Value g = m_gain[e];
                const Value across = parallel(rp, z);
                // An even entry has the section bypassed: the contact is in series with what lies
                // behind. An odd one has it switched in. With section 2 in and section 1 out,
                // entry 0 leads to 1 and then to 2, so code 5 is found at 2 x 2 + 1 once section 0
                // is in.
                m_impedance[2 * e] = rc + z;
                m_gain[2 * e] = g * z / (rc + z);
                m_impedance[2 * e + 1] = rs + across;
                m_gain[2 * e + 1] = g * across / (rs + across);
            }
            entries *= 2;
        }
        for (std::size_t code = 0; code < entries; ++code) {
            const Value z = m_impedance[code];
            // The source forms a last divider with the input impedance. out needs room for
            // 2^sections values.
            out[code] = m_gain[code] * z / (z + source);
        }
    }

private:
    int m_sections;
    Value m_contact;
    Value m_end; // the termination and the load
    std::vector<Value> m_impedance;
    std::vector<Value> m_gain;
};

// How the search weighs a combination: the worst |deviation| over every code, without a
// logarithm per code.
class SearchObjective {
public:
    SearchObjective(int sections, long double stepDb, double termination, double load,
                    double contact, double source)
        : m_tree(sections, termination, load, contact), m_source(source),
          m_gains(std::size_t{1} << sections) {
        // The law's gain for each code, relative to code 0, worked out once so that trying a
        // combination needs no powers.
        for (std::size_t code = 0; code < m_gains.size(); ++code) {
            m_target.push_back(
                static_cast<double>(ratioOfDb(static_cast<long double>(code) * stepDb)));
        }
    }

    // max over codes of max(x, 1/x), x the code's gain over what the law asks of it.
    double worst(std::span<const double> series, std::span<const double> shunt) {
        m_tree.evaluate([&](int i) { return series[static_cast<std::size_t>(i)]; },
                        [&](int i) { return shunt[static_cast<std::size_t>(i)]; }, m_source,
                        std::span<double>(m_gains));
        // Both start at 1, the ratio of code 0 to itself, so the result is never below 1, where 1
        // means an exact fit.
        double highest = 1;
        double lowest = 1;
        for (std::size_t code = 1; code < m_gains.size(); ++code) {
            // Dividing by code 0's gain takes out the loss common to all codes, such as that of
            // the source, so only the departure from the law's steps counts.
            const double x = m_gains[code] / (m_gains[0] * m_target[code]);
            highest = std::max(highest, x);
            lowest = std::min(lowest, x);
        }
        // Folds too loud and too quiet onto one scale that rises with |dB|, which makes comparing
        // ratios the same as comparing decibels. Ratios from 0.98 to 1.01 give 1 / 0.98 = 1.0204,
        // about 0.18 dB.
        return std::max(highest, 1 / lowest);
    }

private:
    CodeTree<double> m_tree;
    double m_source;
    std::vector<double> m_gains;
    std::vector<double> m_target;
};

// A section's four candidate pairs: the neighbours of its ideal Rs and Rp.
struct Candidates {
    std::array<long double, 2> series;
    std::array<long double, 2> shunt;
};

// The sections' arms as the search tries them, in double.
struct Arms {
    std::vector<double> series;
    std::vector<double> shunt;

    // Section `section` set to its candidate pair `pair` (bit 1 the series arm's, bit 0 the
    // shunt arm's upper neighbour).
    void choose(const std::vector<Candidates>& candidates, int section, int pair) {
        const auto i = static_cast<std::size_t>(section);
        // Pair 2, binary 10, takes the upper series neighbour and the lower shunt one. The values
        // are narrowed to double here; candidateOf() later finds the extended value again.
        series[i] = static_cast<double>(candidates[i].series[pair >> 1]);
        shunt[i] = static_cast<double>(candidates[i].shunt[pair & 1]);
    }
};

// Every combination of the sections' pairs, judged as SearchObjective judges one and tried in
// the same order (section 0's pair the fastest to change), so that it keeps the same best: the
// codes' tree below each section is made once for every choice of the sections nearer the load
// (CodeTree's arithmetic, entry for entry), and a combination is given up at the first code
// that shows it no better than the best so far.
class EveryCombination {
public:
    EveryCombination(const std::vector<Candidates>& candidates, long double stepDb,
                     double termination, double load, double contact, double source)
        : m_candidates(candidates), m_sections(static_cast<int>(candidates.size())),
          m_contact(contact), m_source(source), m_levels(static_cast<std::size_t>(m_sections)) {
        for (std::size_t code = 0; code < (std::size_t{1} << m_sections); ++code) {
            m_target.push_back(
                static_cast<double>(ratioOfDb(static_cast<long double>(code) * stepDb)));
        }
        // Level d holds the 2^d settings of the d sections nearest the load. Sizing them here lets
        // expand() write by index without allocating.
        for (int depth = 0; depth < m_sections; ++depth) {
            m_levels[static_cast<std::size_t>(depth)].resize(std::size_t{1} << depth);
        }
        // The root of every tree, Rt with the load. It does not depend on the pairs, so it is set
        // once and survives the whole search.
        m_levels[0][0] = {parallel(termination, load), 1};
    }

    // The best combination, starting from `best` whose worst is `bestWorst`.
    Arms search(Arms best, double bestWorst) {
        // The starting arms win unless something is strictly better, since judge() gives up on a
        // tie. Copying them to m_arms also gives its vectors the size that choose() writes into.
        m_best = std::move(best);
        m_bestWorst = bestWorst;
        m_arms = m_best;
        descend(0);
        return m_best;
    }

private:
    struct Entry {
        double impedance = 0;
        double gain = 0;
    };

    // The pairs of the section `depth` sections from the load end, each with every choice of
    // the sections nearer the input.
    void descend(int depth) {
        // Depth 0 is the section at the load end, so the recursion works towards the input and
        // section 0 changes fastest. Three sections make 4 x 4 x 4 = 64 combinations.
        const int section = m_sections - 1 - depth;
        for (int pair = 0; pair < 4; ++pair) {
            m_arms.choose(m_candidates, section, pair);
            // Section 0 gets no level of its own: its two outcomes are worked out per code in
            // gainOf(), so a combination that fails early never pays for the rest.
            if (section == 0) {
                judge();
            } else {
                // The level must be rebuilt after choose() and before descending, as the deeper
                // sections read it. Levels nearer the load stay valid while this one's pair
                // changes.
                expand(depth, section);
                descend(depth + 1);
            }
        }
    }

    // The entries below section - 1: each one below `section` bypassed, then switched in.
    void expand(int depth, int section) {
        const auto i = static_cast<std::size_t>(section);
        const double rs = m_arms.series[i];
        const double rp = m_arms.shunt[i] + m_contact;
        const std::vector<Entry>& from = m_levels[static_cast<std::size_t>(depth)];
        std::vector<Entry>& to = m_levels[static_cast<std::size_t>(depth) + 1];
        for (std::size_t e = 0; e < from.size(); ++e) {
            // The same numbering as in CodeTree: twice the entry for a bypassed section, one more
            // for a section switched in. Writing to a separate level leaves `from` intact for the
            // next pair.
            to[2 * e] = bypassed(from[e]);
            to[2 * e + 1] = switchedIn(from[e], rs, rp);
        }
    }

    Entry bypassed(const Entry& below) const {
        const double z = below.impedance;
        return {m_contact + z, below.gain * z / (m_contact + z)};
    }

    static Entry switchedIn(const Entry& below, double rs, double rp) {
        const double across = parallel(rp, below.impedance);
        return {rs + across, below.gain * across / (rs + across)};
    }

    // The code's gain from the source, with section 0 as the arms are set now.
    double gainOf(std::size_t code) const {
        // The last level covers all sections but section 0, so the code without its lowest bit is
        // the index. With three sections, code 5 (binary 101) takes entry 2, section 2 in and
        // section 1 bypassed, and then switches section 0 in.
        const Entry& below = m_levels.back()[code >> 1];
        const Entry input = code & 1
                                ? switchedIn(below, m_arms.series[0], m_arms.shunt[0] + m_contact)
                                : bypassed(below);
        return input.gain * input.impedance / (input.impedance + m_source);
    }

    // max over codes of max(x, 1/x) as SearchObjective::worst, given up once it reaches the
    // best so far; the code that last gave a combination up is tried first.
    void judge() {
        // Code 0 is the reference for the others and has to be worked out again for each
        // combination, in the same form as SearchObjective::worst() uses it.
        const double top = gainOf(0);
        double highest = 1;
        double lowest = 1;
        const auto worseThanBest = [&](std::size_t code) {
            const double x = gainOf(code) / (top * m_target[code]);
            highest = std::max(highest, x);
            lowest = std::min(lowest, x);
            // The running worst can only grow from code to code, so once it reaches the best so
            // far the remaining codes cannot rescue this combination.
            return std::max(highest, 1 / lowest) >= m_bestWorst;
        };
        // Neighbouring combinations differ in few arms and often fail at the same code. Zero means
        // that no code has failed yet; code 0 cannot fail, being its own reference.
        if (m_lastWorst != 0 && worseThanBest(m_lastWorst)) {
            return;
        }
        for (std::size_t code = 1; code < m_target.size(); ++code) {
            // The code tried first is skipped here, but its ratio is already in highest and
            // lowest, so the result recorded below still covers all codes.
            if (code != m_lastWorst && worseThanBest(code)) {
                m_lastWorst = code;
                return;
            }
        }
        // Reached only when no code met the limit, so this is strictly better than the previous
        // best, and the limit tightens for the combinations that follow.
        m_bestWorst = std::max(highest, 1 / lowest);
        m_best = m_arms;
    }

    // Held by reference: the caller's candidates must outlive this object.
    const std::vector<Candidates>& m_candidates;
    int m_sections;
    double m_contact;
    double m_source;
    std::vector<double> m_target;
    // By depth: the entries below the section `depth` sections from the load end.
    std::vector<std::vector<Entry>> m_levels;
    Arms m_arms;
    Arms m_best;
    double m_bestWorst = 0;
    std::size_t m_lastWorst = 0;
};

// From `best`, one section at a time to its best pair, until no section's change helps.
Arms searchCoordinates(const std::vector<Candidates>& candidates, SearchObjective& objective,
                       Arms best) {
    const auto sections = static_cast<int>(candidates.size());
    double bestWorst = objective.worst(best.series, best.shunt);
    // Ends because a round repeats only after a strict fall in the worst, and there are finitely
    // many combinations. It can stop at a choice that only changing two sections together would
    // improve, which is why the report says whether the search was exhaustive.
    for (bool improved = true; improved;) {
        improved = false;
        for (int section = 0; section < sections; ++section) {
            for (int pair = 0; pair < 4; ++pair) {
                Arms arms = best;
                // Replaces just this section's pair in a copy of the best so far, so a gain found
                // earlier in the round is kept while the later sections are tried.
                arms.choose(candidates, section, pair);
                const double worst = objective.worst(arms.series, arms.shunt);
                if (worst < bestWorst) {
                    bestWorst = worst;
                    best = arms;
                    improved = true;
                }
            }
        }
    }
    return best;
}

// Of a candidate pair, the value the search's double stands for.
long double candidateOf(const std::array<long double, 2>& pair, double value) {
    // Turns the search's double back into the extended candidate, so that rounding to double does
    // not end up in a part's value. If both candidates share one double, the upper is taken.
    return static_cast<double>(pair[1]) == value ? pair[1] : pair[0];
}

} // namespace

RelayNetwork::RelayNetwork(const NetworkInputs& inputs) {
    const RelayValues relay = relayValues(inputs);
    checkInputs(inputs, relay);
    m_sections = static_cast<int>(relay.sections);
    m_stepDb = relay.stepDb;
    m_contactOhm = relay.contactOhm;
    m_contactSpreadOhm = relay.contactSpreadOhm;
    // Has to stay a named object: it covers the design, the search and the two-part rounding until
    // the constructor returns.
    const FloatEnvironmentScope environment;
    designSections(inputs);
    // The search starts from the nearest values, so designSections() has to run first. Two-part
    // rounding comes last and works on the parts as the search left them.
    if (roundingOf(inputs) == Rounding::Search) {
        searchValues(inputs);
    }
    if (inputs.twoPart) {
        roundToTwoParts(m_parts, *inputs.common.series, *inputs.twoPart);
        if (m_search) {
            // Two-part rounding changes the values after the search was reported, so the worst is
            // measured again and kept apart from m_search.
            m_twoPartWorstDb =
                worstDeviationDb(standardOhm(), {inputs.common.loadOhm, sourceOhmOf(inputs)});
        }
    }
}

void RelayNetwork::designSections(const NetworkInputs& inputs) {
    const SeriesTable& series = *inputs.common.series;
    const long double z = inputs.parameters.decimal(kImpedanceParameter);
    const auto add = [&](std::string name, Arm arm, int position, long double desired) {
        const long double standard = RoundToSeries(desired, series);
        // The guard keeps a desired value of 0 from dividing by zero.
        const long double error = desired == 0 ? 0 : (standard - desired) / desired * 100.0L;
        m_parts.push_back({std::move(name), arm, position, desired, standard, error});
    };
    for (int section = 0; section < m_sections; ++section) {
        // k is the section's voltage ratio, with the attenuation doubling from one section to the
        // next: a step of 0.5 dB gives 0.5, 1, 2 and 4 dB.
        const long double k = ratioOfDb(m_stepDb * std::ldexp(1.0L, section));
        // These two arms make the section attenuate by k and still show z at its input when it
        // sees z behind it, so sections can be chained in any setting. For z = 10k and k = 0.5, Rs
        // is 5k and Rp 10k: Rp beside z is 5k, half of the 10k total.
        add(sectionName("Rs", section), Arm::Series, section + 1, z * (1.0L - k));
        add(sectionName("Rp", section), Arm::Shunt, section + 1, z * k / (1.0L - k));
    }
    const std::optional<long double>& load = inputs.common.loadOhm;
    // With a load, Rt is raised so that the two in parallel come to z: for z = 10k and a load of
    // 50k, 12.5k. Without one, Rt is z itself.
    add("Rt", Arm::Shunt, 0, load ? z * *load / (*load - z) : z);
}

void RelayNetwork::searchValues(const NetworkInputs& inputs) {
    const SeriesTable& series = *inputs.common.series;
    std::vector<Candidates> candidates;
    Arms nearest;
    for (int section = 0; section < m_sections; ++section) {
        const Part& rs = m_parts[seriesPart(section)];
        const Part& rp = m_parts[shuntPart(section)];
        const SeriesNeighbours s = seriesNeighbours(rs.desiredOhm, series);
        const SeriesNeighbours p = seriesNeighbours(rp.desiredOhm, series);
        // The order below, above is what choose() and candidateOf() index by.
        candidates.push_back({{s.below, s.above}, {p.below, p.above}});
        nearest.series.push_back(static_cast<double>(rs.standardOhm));
        nearest.shunt.push_back(static_cast<double>(rp.standardOhm));
    }
    // An absent load is treated as infinite ohms, an open output.
    const double infinite = std::numeric_limits<double>::infinity();
    SearchObjective objective(
        m_sections, m_stepDb, static_cast<double>(m_parts[terminationPart()].standardOhm),
        inputs.common.loadOhm ? static_cast<double>(*inputs.common.loadOhm) : infinite,
        static_cast<double>(m_contactOhm), static_cast<double>(sourceOhmOf(inputs)));
    // The count is 4 to the power of the sections, 4096 for six, so a full search is kept to a
    // limited number of them; beyond it the search goes one section at a time.
    const bool exhaustive = m_sections <= kMaxExhaustiveSections;
    Arms best;
    if (exhaustive) {
        const double nearestWorst = objective.worst(nearest.series, nearest.shunt);
        EveryCombination every(
            candidates, m_stepDb, static_cast<double>(m_parts[terminationPart()].standardOhm),
            inputs.common.loadOhm ? static_cast<double>(*inputs.common.loadOhm) : infinite,
            static_cast<double>(m_contactOhm), static_cast<double>(sourceOhmOf(inputs)));
        best = every.search(nearest, nearestWorst);
    } else {
        best = searchCoordinates(candidates, objective, nearest);
    }
    // Begins with the present values so that Rt, which the search does not vary, keeps its own.
    std::vector<long double> chosen = standardOhm();
    for (int section = 0; section < m_sections; ++section) {
        const auto i = static_cast<std::size_t>(section);
        chosen[seriesPart(section)] = candidateOf(candidates[i].series, best.series[i]);
        chosen[shuntPart(section)] = candidateOf(candidates[i].shunt, best.shunt[i]);
    }
    adoptSearched(std::move(chosen), {inputs.common.loadOhm, sourceOhmOf(inputs)}, exhaustive);
}

// Judged in double, the search's choice is kept only where extended agrees that it is no worse
// than the nearest values.
void RelayNetwork::adoptSearched(std::vector<long double> chosen, const Surroundings& surroundings,
                                 bool exhaustive) {
    const std::vector<long double> nearest = standardOhm();
    SearchReport report{worstDeviationDb(nearest, surroundings),
                        worstDeviationDb(chosen, surroundings), exhaustive};
    // A tie keeps the search's choice. On a fallback both figures in the report become equal, so
    // it describes the values really used.
    if (report.chosenWorstDb > report.nearestWorstDb) {
        chosen = nearest;
        report.chosenWorstDb = report.nearestWorstDb;
    }
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        Part& part = m_parts[i];
        part.standardOhm = chosen[i];
        // The error follows the adopted value, which may be the farther neighbour of the desired
        // one.
        part.errorPercent = (part.standardOhm - part.desiredOhm) / part.desiredOhm * 100.0L;
    }
    m_search = report;
}

long double RelayNetwork::worstDeviationDb(std::span<const long double> partOhm,
                                           const Surroundings& surroundings) const {
    const std::vector<Level> all = levels(partOhm, surroundings);
    long double worst = 0;
    for (std::size_t code = 1; code < all.size(); ++code) {
        // Measured from code 0's own level, so loss already present at rest is not an error. With
        // code 0 at -0.1 dB and 6 dB asked for, the target is -6.1 dB.
        const long double target = all[0].actualDb - lawDb(code);
        worst = std::max(worst, std::fabs(all[code].actualDb - target));
    }
    return worst;
}

long double RelayNetwork::lawDb(std::size_t position) const {
    return static_cast<long double>(position) * m_stepDb;
}

long double RelayNetwork::referenceDb(const Surroundings& surroundings) const {
    // The level at rest, all sections bypassed, which still includes the loss in the source and
    // the bypassing contacts.
    return evaluate(0, standardOhm(), surroundings).actualDb;
}

Level RelayNetwork::evaluate(std::size_t position, std::span<const long double> partOhm,
                             const Surroundings& surroundings) const {
    // Both kinds of contact at their nominal resistance; worstCase() calls levelWith() with
    // differing ones.
    return levelWith(position, partOhm, surroundings, m_contactOhm, m_contactOhm);
}

Level RelayNetwork::levelWith(std::size_t position, std::span<const long double> partOhm,
                              const Surroundings& surroundings, long double bypassOhm,
                              long double underOhm) const {
    const FloatEnvironmentScope environment;
    const long double infinite = std::numeric_limits<long double>::infinity();
    const long double rt = partOhm[terminationPart()];
    // From the load end: the impedance each section sees and the gain behind it.
    long double z = parallel(rt, surroundings.loadOhm.value_or(infinite));
    long double gain = 1;
    for (int section = m_sections - 1; section >= 0; --section) {
        if ((position >> section) & 1) {
            // Bit `section` of the code switches that section in. Each pass divides by what lies
            // behind the section and then hands its own input impedance to the next, so the gain
            // must be updated before z is replaced.
            const long double across = parallel(partOhm[shuntPart(section)] + underOhm, z);
            const long double rs = partOhm[seriesPart(section)];
            gain = gain * across / (rs + across);
            z = rs + across;
        } else {
            gain = gain * z / (bypassOhm + z);
            z = bypassOhm + z;
        }
    }
    Level level;
    level.inputOhm = z;
    level.actualDb = 20.0L * log10Extended(gain * z / (z + surroundings.sourceOhm));
    // From the input: what the load sees, the source's own impedance at the input end.
    long double out = surroundings.sourceOhm;
    for (int section = 0; section < m_sections; ++section) {
        if ((position >> section) & 1) {
            // Seen from the output, the series arm adds to the impedance coming from the source
            // before the shunt arm goes across it, the reverse of the order met from the input.
            out = parallel(partOhm[shuntPart(section)] + underOhm,
                           partOhm[seriesPart(section)] + out);
        } else {
            out = out + bypassOhm;
        }
    }
    // Rt is part of the attenuator and counts towards its output impedance; the load does not.
    level.outputOhm = parallel(out, rt);
    return level;
}

void RelayNetwork::gains(std::span<const double> partOhm, const Surroundings& surroundings,
                         std::span<double> gains) const {
    const double infinite = std::numeric_limits<double>::infinity();
    CodeTree<double> tree(m_sections, partOhm[terminationPart()],
                          surroundings.loadOhm ? static_cast<double>(*surroundings.loadOhm)
                                               : infinite,
                          static_cast<double>(m_contactOhm));
    const auto series = [&](int i) { return partOhm[seriesPart(i)]; };
    const auto shunt = [&](int i) { return partOhm[shuntPart(i)]; };
    const auto source = static_cast<double>(surroundings.sourceOhm);
    // Exactly one value per part means that no contacts were drawn, and the nominal resistance
    // serves them all. Otherwise two contact values per section must follow the parts.
    if (partOhm.size() == m_parts.size()) {
        tree.evaluate(series, shunt, source, gains);
        return;
    }
    // The drawn contacts after the parts: each section's bypassing one, then the one under its
    // shunt arm (drawnContacts()).
    const std::span<const double> contacts = partOhm.subspan(m_parts.size());
    tree.evaluate(
        series, shunt, [&](int i) { return contacts[2 * static_cast<std::size_t>(i)]; },
        [&](int i) { return contacts[2 * static_cast<std::size_t>(i) + 1]; }, source, gains);
}

std::vector<DrawnContact> RelayNetwork::drawnContacts() const {
    // With no spread there is nothing to draw, and an empty list leads gains() to its
    // nominal-contact path.
    if (m_contactSpreadOhm == 0) {
        return {};
    }
    // Two per section, all from the same nominal value and spread; gains() reads the even ones as
    // bypassing and the odd ones as under the shunt arm.
    return std::vector<DrawnContact>(2 * static_cast<std::size_t>(m_sections),
                                     {m_contactOhm, m_contactSpreadOhm});
}

std::vector<DbRange> RelayNetwork::worstCase(const Surroundings& surroundings,
                                             long double tolerance) const {
    const FloatEnvironmentScope environment;
    std::vector<DbRange> ranges;
    std::vector<Use> partUses(m_parts.size());
    // The spread is only added: a contact ranges from its nominal resistance up to this, never
    // below it.
    const long double worn = m_contactOhm + m_contactSpreadOhm;
    for (std::size_t code = 0; code < positionCount(); ++code) {
        // Roles depend on the code. A section that is bypassed has its arms out of circuit, so
        // their tolerance is left out.
        uses(code, partUses);
        // The lowest level: every series arm and bypassing contact high, every shunt arm and
        // the contact under it low; the highest the opposite.
        const auto corner = [&](bool lowest) {
            std::vector<long double> values = standardOhm();
            for (std::size_t i = 0; i < values.size(); ++i) {
                if (partUses[i] != Use::None) {
                    // True for a series arm in the lowest corner and a shunt arm in the highest.
                    // At 1 % a 10k series arm becomes 10.1k for the lowest level and 9.9k for the
                    // highest, and a shunt arm the opposite.
                    const bool raised = (partUses[i] == Use::Series) == lowest;
                    values[i] *= raised ? 1.0L + tolerance : 1.0L - tolerance;
                }
            }
            return values;
        };
        const long double low =
            levelWith(code, corner(true), surroundings, worn, m_contactOhm).actualDb;
        const long double high =
            levelWith(code, corner(false), surroundings, m_contactOhm, worn).actualDb;
        ranges.push_back({low, high});
    }
    return ranges;
}

void RelayNetwork::uses(std::size_t position, std::span<Use> uses) const {
    for (int section = 0; section < m_sections; ++section) {
        const bool in = (position >> section) & 1;
        uses[seriesPart(section)] = in ? Use::Series : Use::None;
        uses[shuntPart(section)] = in ? Use::Shunt : Use::None;
    }
    // Rt is in circuit at every code, whichever sections are bypassed.
    uses[terminationPart()] = Use::Shunt;
}

std::optional<long double> RelayNetwork::armOhm(std::size_t, Arm) const {
    return std::nullopt; // a code has as many arms as sections switched in
}

std::vector<CircuitElement> RelayNetwork::circuit(std::size_t position) const {
    std::vector<CircuitElement> elements;
    const auto node = [&](int section) {
        // Tested before the last node. The chain runs in, s1, s2 and so on to out, and with a
        // single section straight from in to out.
        if (section == 0) {
            return std::string("in");
        }
        if (section == m_sections) {
            return std::string("out");
        }
        return numberedName("s", section);
    };
    for (int section = 0; section < m_sections; ++section) {
        const std::string from = node(section);
        const std::string to = node(section + 1);
        const std::string contact = numberedName("K", section + 1);
        // The shunt arm hangs from the node on the load side of the series arm, as levelWith()
        // computes it, and goes to ground through a foot node and the contact. The one changeover
        // contact K appears once per section, either there or as the bypass.
        if ((position >> section) & 1) {
            elements.push_back(
                {m_parts[seriesPart(section)].name, from, to, seriesPart(section), 0});
            const std::string foot = numberedName("p", section + 1);
            elements.push_back({m_parts[shuntPart(section)].name, to, foot, shuntPart(section), 0});
            elements.push_back(
                {contact, foot, "0", std::nullopt, m_contactOhm, m_contactSpreadOhm});
        } else {
            elements.push_back({contact, from, to, std::nullopt, m_contactOhm, m_contactSpreadOhm});
        }
    }
    // Present at every code, since no contact switches it.
    elements.push_back({m_parts[terminationPart()].name, "out", "0", terminationPart(), 0});
    return elements;
}

std::vector<std::size_t> RelayNetwork::checkedPositions() const {
    std::vector<std::size_t> codes{0};
    for (int section = 0; section < m_sections; ++section) {
        // Code 0 and then one section at a time: three sections give 0, 1, 2 and 4, which puts
        // every section in circuit once without going through all codes.
        codes.push_back(std::size_t{1} << section);
    }
    return codes;
}

std::string RelayNetwork::checkedSetting(std::size_t position) const {
    const std::string code = " (code " + std::to_string(position) + ")";
    if (position == 0) {
        return "at rest" + code;
    }
    std::string powered;
    for (int section = 0; section < m_sections; ++section) {
        if ((position >> section) & 1) {
            // Code 5 reads "K1, K3 powered (code 5)": bits 0 and 2, counted from 1 as the contacts
            // are in circuit().
            powered += (powered.empty() ? "" : ", ") + numberedName("K", section + 1);
        }
    }
    return powered + " powered" + code;
}

std::string_view RelayNetwork::switchingRule() {
    // Putting the new sections in first passes through the old and new codes combined, 127 with
    // 128 making 255, the greatest attenuation. Releasing first would pass through code 0, the
    // least. The view refers to a literal, so it stays valid for as long as the program runs.
    return "On a change of code, energise the relays whose sections go in before releasing those "
           "that go out: a brief dip in level rather than a burst at full level when many relays "
           "change at once (as from code 127 to 128).";
}

std::optional<SwitchedSections> RelayNetwork::switchedSections() const {
    SwitchedSections out{{}, terminationPart(), m_stepDb, m_contactOhm, switchingRule(), m_search};
    for (int section = 0; section < m_sections; ++section) {
        // Sections are listed from the input, each with its nominal attenuation and the indices of
        // its two arms in the parts list.
        out.sections.push_back(
            {m_stepDb * std::ldexp(1.0L, section), seriesPart(section), shuntPart(section)});
    }
    return out;
}

std::vector<std::string> RelayNetwork::notes() const {
    std::vector<std::string> notes{std::string(switchingRule())};
    // Set only when the values came from a search, so plain nearest rounding adds no search note.
    if (m_search) {
        notes.push_back("The search" +
                        std::string(m_search->exhaustive ? " over every combination"
                                                         : " from the nearest values") +
                        " leaves a worst error of " + FixedText(m_search->chosenWorstDb, 3, ".") +
                        " dB; the nearest values give " +
                        FixedText(m_search->nearestWorstDb, 3, ".") + " dB.");
    }
    if (m_twoPartWorstDb) {
        notes.push_back("With two-part values after the search the worst error is " +
                        FixedText(*m_twoPartWorstDb, 3, ".") + " dB.");
    }
    return notes;
}

namespace {

class RelayKind final : public Kind {
public:
    std::string_view name() const override { return "relay"; }
    std::string_view title() const override { return "Relay"; }
    std::span<const Field> fields() const override { return {}; }
    std::span<const Parameter> parameters() const override { return kParameters; }
    std::span<const Rounding> roundings() const override { return kRoundings; }
    int polesPerChannel() const override { return 1; }
    std::string_view switchNote() const override {
        return "One relay per section with one changeover contact per channel (DPDT for a "
               "stereo pair).";
    }
    // The last code, 2^N - 1, at (2^N - 1) x step.
    std::optional<LastPosition> lastPosition(const ParameterValues& values) const override {
        const std::int64_t sections = values.wholeNumber(kRelaySectionsParameter);
        const ParameterRange& range = kRelaySectionsParameter.range;
        // Out of range there is no last position to give. Testing first also keeps the narrowing
        // to int below within bounds.
        if (sections < range.lowest || sections > range.highest) {
            return std::nullopt;
        }
        // Eight sections of 0.5 dB end at code 255 and 127.5 dB.
        const long double lastCode = std::ldexp(1.0L, static_cast<int>(sections)) - 1;
        return LastPosition{.db = lastCode * values.decimal(kRelayStepParameter),
                            .number = lastCode,
                            .setBy = &kRelayStepParameter,
                            .with = std::to_string(sections) + " sections"};
    }
    std::unique_ptr<Network> design(const NetworkInputs& inputs, RecalcReceiver*) const override {
        // Bad input leaves here as the exception thrown by the constructor's checks; the receiver
        // is not used.
        return std::make_unique<RelayNetwork>(inputs);
    }

private:
    static constexpr std::array<Parameter, 7> kParameters{
        kImpedanceParameter,         kSourceParameter,    kRoundingParameter,
        kRelaySectionsParameter,     kRelayStepParameter, kRelayContactParameter,
        kRelayContactSpreadParameter};
    static constexpr std::array<Rounding, 2> kRoundings{Rounding::Nearest, Rounding::Search};
};

} // namespace

const Kind& relayKind() {
    // Built on the first call and shared by all later ones, so the reference stays valid for
    // callers that keep it.
    static const RelayKind kind;
    return kind;
}

} // namespace stepatt::network
