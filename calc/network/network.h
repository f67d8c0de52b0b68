// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/chain_row.h"
#include "calc/level.h"
#include "calc/network/part.h"
#include "calc/network/relay_sections.h"
#include "calc/network/surroundings.h"
#include "calc/tap_attenuation.h"
#include "calc/tolerance_analysis.h"

#include <cstddef>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace stepatt::network {

// "Rs3": a prefix and a number, for the names of parts and nodes.
std::string numberedName(std::string_view prefix, long long number);

// How a part takes part at one position.
enum class Use { None, Series, Shunt };

// One element of the circuit a position makes: a part between two nodes, or a resistance that
// is no part (a closed switch contact; 0 for a wire). The nodes are "in" (where the source
// drives), "out" (where the load hangs), "0" (ground) and nodes of the kind's own.
struct CircuitElement {
    std::string name; // the part's name, or the contact's or wire's
    std::string from;
    std::string to;
    std::optional<std::size_t> part; // none for a contact or a wire
    long double ohm = 0;             // of a contact or a wire
    long double spreadOhm = 0;       // how far above `ohm` a worn contact may read
};

// A resistance beyond the parts that the Monte Carlo draws for every trial, uniformly from
// `ohm` to `ohm + spreadOhm`: a relay's contact.
struct DrawnContact {
    long double ohm = 0;
    long double spreadOhm = 0;
};

// A part a builder can read on its own with an ohmmeter between two lugs of the switch, with
// nothing connected: the lugs by the positions' numbers, 0 for ground.
struct PartLugs {
    std::size_t part = 0;
    long long upperLug = 0;
    long long lowerLug = 0;

    friend bool operator==(const PartLugs&, const PartLugs&) = default;
};

// What a network designed resistor by resistor from the ground end hands its tables: the rows
// its run delivered, ground end first, and the sum of the standard values and the largest
// error in size (both 0 before the run's end). The rows live as long as the network.
struct ResistorRun {
    std::span<const ChainRow> rows;
    long double factTotalOhm = 0;
    long double maxErrorPercent = 0;
};

// A designed attenuator of some kind: its parts, its positions and how one position behaves
// for any values of the parts. Everything downstream (the figures of each position, the worst
// case, the Monte Carlo, the parts list, the exports) works on this and never asks which kind
// it is. Positions are numbered 0, 1, ... in the order the kind lists them.
class Network {
public:
    virtual ~Network() = default;

    const std::vector<Part>& parts() const { return m_parts; }
    // Every part's standard value, in the order of parts().
    std::vector<long double> standardOhm() const;
    // Every part a builder solders, in the order of parts(): a two-part value's both.
    std::vector<long double> physicalOhm() const;
    // Empty when the network was designed to its end, else the message of what stopped it;
    // an unfinished network has parts but no positions to evaluate.
    const std::string& failure() const { return m_failure; }
    bool complete() const { return m_failure.empty(); }

    virtual std::size_t positionCount() const = 0;
    // What a position is called in a table ("position", "code") and the number it goes by.
    virtual std::string_view positionName() const { return "position"; }
    virtual long long positionNumber(std::size_t position) const {
        return static_cast<long long>(position) + 1;
    }
    // What a part's Part::position counts: a position, or the relay's section.
    virtual std::string_view partGroupName() const { return "position"; }
    // The attenuation the law asks of a position below the position it is counted from (the
    // top), in dB: 0 there, positive below.
    virtual long double lawDb(std::size_t position) const = 0;
    // The level the law counts from: the top position's.
    virtual long double referenceDb(const Surroundings& surroundings) const = 0;

    // What `position` does with the parts at `partOhm` (one value per part, as parts()).
    virtual Level evaluate(std::size_t position, std::span<const long double> partOhm,
                           const Surroundings& surroundings) const = 0;
    // Every position at once; the same figures as evaluate() gives one by one.
    virtual std::vector<Level> levels(std::span<const long double> partOhm,
                                      const Surroundings& surroundings) const;

    // Every position's gain (output over the source's open-circuit voltage, 0 for none) with
    // the parts at `partOhm`, in double: what the Monte Carlo evaluates every trial with. Kinds
    // give it in a few operations of their own; by default it is 10^(dB/20) of levels(). After
    // the parts come the values of drawnContacts(), when the network has any.
    virtual void gains(std::span<const double> partOhm, const Surroundings& surroundings,
                       std::span<double> gains) const;

    // Every position's output impedance (what the load sees, without it) with the parts at
    // `partOhm`, in double: how a stage that drives another is seen in the Monte Carlo. By
    // default the outputOhm of levels().
    virtual void outputOhms(std::span<const double> partOhm, const Surroundings& surroundings,
                            std::span<double> outputOhm) const;

    // Whether the network is balanced: two legs whose mismatch turns common mode into a
    // differential signal.
    virtual bool hasLegs() const { return false; }
    // gains(), and beside each position's gain its leakage |Acd / Ad|: the common mode's gain
    // into the differential output over the differential gain (0 for a network of one leg), as
    // the Monte Carlo ranks it for the common-mode rejection.
    virtual void legGains(std::span<const double> partOhm, const Surroundings& surroundings,
                          std::span<double> gains, std::span<double> leakages) const;

    // The contacts the Monte Carlo draws beside the parts; none unless they spread.
    virtual std::vector<DrawnContact> drawnContacts() const { return {}; }

    // How every part takes part at `position` (`uses` has one entry per part).
    virtual void uses(std::size_t position, std::span<Use> uses) const = 0;
    // The circuit the position makes with the switch set to it: every part in the signal's path
    // and every wire the switch closes, from the input to the output and ground.
    virtual std::vector<CircuitElement> circuit(std::size_t position) const = 0;
    // The resistance of the position's series or shunt arm with the standard values, as a
    // builder wires it: 0 for a wire, nothing where the arm is open (or the kind has none).
    virtual std::optional<long double> armOhm(std::size_t position, Arm arm) const = 0;
    // The positions a builder checks with an ohmmeter once the attenuator is soldered: every
    // position unless the kind says otherwise.
    virtual std::vector<std::size_t> checkedPositions() const;
    // How a builder sets the attenuator to `position` for that check: "position 3".
    virtual std::string checkedSetting(std::size_t position) const;
    // The parts whose own reading between two lugs is exact with nothing connected; none unless
    // the kind has such parts whose readings at the positions do not already give them alone.
    virtual std::vector<PartLugs> partLugs() const { return {}; }
    // What the builder must know beyond the values: how the values were rounded, what the
    // switch must do. One sentence each.
    virtual std::vector<std::string> notes() const { return {}; }
    // The run of a network designed resistor by resistor; none for any other.
    virtual std::optional<ResistorRun> resistorRun() const { return std::nullopt; }
    // The sections of a network switched by a relay per section; none for any other.
    virtual std::optional<SwitchedSections> switchedSections() const { return std::nullopt; }

    // The lowest and highest level of every position with every part anywhere within its
    // standard value x (1 -/+ tolerance). A network of series and shunt arms is monotone in
    // each of them: the lowest level has every series arm of the position at its top and every
    // shunt arm at its bottom, the highest the opposite.
    virtual std::vector<DbRange> worstCase(const Surroundings& surroundings,
                                           long double tolerance) const;

    // The Monte Carlo of channel pairs built from the parts, one entry per position
    // (calc/network/monte_carlo.h, where it is defined).
    virtual ToleranceAnalysis monteCarlo(const Surroundings& surroundings,
                                         const ToleranceSettings& settings, int threads,
                                         std::stop_token stop) const;

protected:
    std::vector<Part> m_parts;
    std::string m_failure;
};

} // namespace stepatt::network
