// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/kind.h"
#include "calc/network/network.h"
#include "calc/network/network_inputs.h"
#include "calc/network/parameter.h"

#include <optional>

namespace stepatt::network {

// The relay attenuator: N L-pad sections in cascade, section i (i = 0 .. N - 1, counted from the
// input: the finest first, the coarsest at the load end, where it keeps the output impedance
// lowest at deep settings) attenuating A_i = s 2^i dB with Rs_i = Z (1 - k_i) and
// Rp_i = Z k_i / (1 - k_i), k_i = 10^(-A_i/20); a termination Rt = Z RL / (RL - Z) (Z without a
// load) across the output, so that the last section sees Z. Each section is switched in or
// bypassed by a changeover contact per channel: code c (bit i set: section i in) is a position,
// 2^N of them, code c at c x s dB below code 0. A closed contact has the resistance Rc: in series
// with Rp where a section is in, in place of the wire where it is bypassed; a worn or mixed
// batch of relays reads anywhere from Rc up to Rc plus the contacts' spread, each closed contact
// on its own.
//
// Rounding `Search`: of the series' values just below and above each ideal Rs and Rp (four pairs
// a section), the combination with the least worst error over all codes; every combination up to
// 8 sections, a coordinate search from the nearest values beyond. Rt is rounded to the nearest.
class RelayNetwork final : public Network {
public:
    static constexpr int kMaxSections = 10;
    static constexpr int kMaxExhaustiveSections = 8;
    static constexpr long double kMinStepDb = 0.05L;

    // Throws InputError for inputs it cannot design from.
    explicit RelayNetwork(const NetworkInputs& inputs);

    int sections() const { return m_sections; }
    long double stepDb() const { return m_stepDb; }
    long double contactOhm() const { return m_contactOhm; }
    long double contactSpreadOhm() const { return m_contactSpreadOhm; }
    std::size_t seriesPart(int section) const { return 2 * static_cast<std::size_t>(section); }
    std::size_t shuntPart(int section) const { return seriesPart(section) + 1; }
    std::size_t terminationPart() const { return seriesPart(m_sections); }

    // The worst |deviation| over every code with the nearest values and with the values the
    // search chose, and whether the search tried every combination.
    using SearchReport = SectionSearch;
    const std::optional<SearchReport>& search() const { return m_search; }
    // How a controller must switch the relays on a change of code, one sentence.
    static std::string_view switchingRule();

    std::size_t positionCount() const override { return std::size_t{1} << m_sections; }
    std::string_view positionName() const override { return "code"; }
    std::string_view partGroupName() const override { return "section"; }
    long long positionNumber(std::size_t position) const override {
        return static_cast<long long>(position);
    }
    long double lawDb(std::size_t position) const override;
    long double referenceDb(const Surroundings& surroundings) const override;
    Level evaluate(std::size_t position, std::span<const long double> partOhm,
                   const Surroundings& surroundings) const override;
    void gains(std::span<const double> partOhm, const Surroundings& surroundings,
               std::span<double> gains) const override;
    // With a spread, each section's two contacts (the one bypassing it, then the one under
    // its shunt arm), each drawn from Rc to Rc plus the spread.
    std::vector<DrawnContact> drawnContacts() const override;
    // Each part anywhere in its band and each closed contact anywhere in its spread: the
    // lowest level has every bypassing contact at its top and every contact under a shunt arm
    // at its bottom, the highest the opposite.
    std::vector<DbRange> worstCase(const Surroundings& surroundings,
                                   long double tolerance) const override;
    void uses(std::size_t position, std::span<Use> uses) const override;
    std::optional<long double> armOhm(std::size_t position, Arm arm) const override;
    std::vector<CircuitElement> circuit(std::size_t position) const override;
    // Code 0 (every relay at rest: its coil unpowered, its section bypassed), then each code
    // with one section's coil alone powered.
    std::vector<std::size_t> checkedPositions() const override;
    // "at rest (code 0)", "K3 powered (code 4)".
    std::string checkedSetting(std::size_t position) const override;
    std::vector<std::string> notes() const override;
    std::optional<SwitchedSections> switchedSections() const override;

private:
    void designSections(const NetworkInputs& inputs);
    void searchValues(const NetworkInputs& inputs);
    void adoptSearched(std::vector<long double> chosen, const Surroundings& surroundings,
                       bool exhaustive);
    long double worstDeviationDb(std::span<const long double> partOhm,
                                 const Surroundings& surroundings) const;
    // The level of `position` with every bypassing contact at `bypassOhm` and every contact
    // under a shunt arm at `underOhm`.
    Level levelWith(std::size_t position, std::span<const long double> partOhm,
                    const Surroundings& surroundings, long double bypassOhm,
                    long double underOhm) const;

    int m_sections = 0;
    long double m_stepDb = 0;
    long double m_contactOhm = 0;
    long double m_contactSpreadOhm = 0;
    std::optional<SearchReport> m_search;
    std::optional<long double> m_twoPartWorstDb; // after the search, with two-part values
};

// The relay's own parameters: 1 to 10 sections, the finest step 0.05 to 20 dB, contacts up to
// 100 Ω, and the spread of a worn contact above that.
inline constexpr Parameter kRelaySectionsParameter{
    .key = "sections",
    .type = ParameterType::WholeNumber,
    .range = {1, RelayNetwork::kMaxSections},
    .defaultNumber = 6,
    .required = true,
    .label = "Sectio&ns",
    .name = "Sections",
    .widgetName = "sections",
    .tip = "The relay attenuator's sections, one relay each",
    .option = "--sections",
    .valueName = "N",
    .help = "the relay's sections, 1 to 10: 2^N codes",
};

inline constexpr Parameter kRelayStepParameter{
    .key = "step_db",
    .unit = "dB",
    .range = {RelayNetwork::kMinStepDb, 20},
    .defaultNumber = 1,
    .required = true,
    .label = "Step si&ze",
    .name = "Step size",
    .widgetName = "stepDb",
    .formUnit = "dB",
    .tip = "The finest section's attenuation: the step between two codes",
    .stepDivisions = 20, // on the grid of 0.05 dB, by 0.5 dB
    .stepUnits = 10,
    .option = "--step-db",
    .valueName = "S",
    .help = "the relay's finest step in dB (0.05 to 20, the last code, (2^N - 1) x S,\n"
            "at most 5000 dB): code c is c x S dB down",
};

inline constexpr Parameter kRelayContactParameter{
    .key = "contact_ohm",
    .unit = "ohms",
    .range = {0, 100},
    .label = "Rela&y contact",
    .name = "Relay contact",
    .widgetName = "contact",
    .formUnit = "Ω",
    .hint = "0",
    .tip = "The resistance of a closed relay contact",
    .option = "--contact",
    .valueName = "OHMS",
    .help = "the resistance of a closed relay contact (default 0)",
};

inline constexpr Parameter kRelayContactSpreadParameter{
    .key = "contact_spread_ohm",
    .unit = "ohms",
    .range = {0, 100},
    .fileVersion = 4,
    .label = "Worn e&xtra",
    .name = "Contact spread",
    .widgetName = "contactSpread",
    .formUnit = "Ω",
    .hint = "0",
    .tip = "How far above the relay contact a closed contact of a worn or mixed batch of relays "
           "may read: the worst case, the Monte Carlo and the check sheet take each closed "
           "contact anywhere up to it",
    .option = "--contact-spread",
    .valueName = "OHMS",
    .help = "how far above --contact a worn or mixed batch of relays reads\n"
            "(default 0): the worst case, the Monte Carlo and the check sheet take each\n"
            "closed contact anywhere from --contact up to it plus the spread",
};

// The relay attenuator.
const Kind& relayKind();

} // namespace stepatt::network
