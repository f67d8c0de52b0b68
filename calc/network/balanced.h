// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/circuit_values.h"
#include "calc/network/kind.h"
#include "calc/network/network.h"

#include <memory>
#include <optional>
#include <string_view>

namespace stepatt::network {

// How a balanced attenuator is built from a kind: two legs, hot and cold, each the kind's whole
// network with ground as the common node; or an H form, each series arm split into two equal
// halves (one in each leg) and each shunt arm across the legs.
enum class BalancedForm { Legs, H };

// "legs", "h": as the report tool and the design file spell them.
constexpr std::string_view balancedFormName(BalancedForm form) {
    return form == BalancedForm::H ? "h" : "legs";
}
std::optional<BalancedForm> balancedFormNamed(std::string_view name);

// "hot", "cold", "across"; "" for a part of an unbalanced network.
constexpr std::string_view legName(Leg leg) {
    switch (leg) {
    case Leg::Hot:
        return "hot";
    case Leg::Cold:
        return "cold";
    case Leg::Across:
        return "across";
    case Leg::None:
        break;
    }
    return "";
}

// What a balanced design takes beyond the kind's inputs. The load RL (Surroundings::loadOhm) is
// the next stage's input between its hot and cold inputs, modelled as RLa between the outputs
// and Zcm from each output to ground, RLa || 2 Zcm = RL (RLa open when Zcm = RL / 2). The source
// Rsrc (Surroundings::sourceOhm) is the differential one, Rsrc / 2 in each leg.
struct BalancedInputs {
    BalancedForm form = BalancedForm::Legs;
    // Zcm, per leg; none for RL / 2 (infinite without a load); infinity for a floating input.
    std::optional<long double> commonModeOhm;
};

// What one position of a balanced attenuator does with some values of its parts.
struct BalancedLevel {
    // The differential figures: the level of Ad = Vh - Vc for inputs of +1/2 and -1/2, the
    // impedances between the outputs (without the load) and between the inputs.
    Level level;
    // 20 log10 |Ad / Acd|, Acd = Vh - Vc for both inputs at 1: infinite when the legs are equal.
    long double cmrrDb = 0;
    // The mean of Vh and Vc for both inputs at 1, in dB.
    long double commonModeDb = 0;
};

// A balanced attenuator: its parts are the kind's with the leg each is in (Part::leg), its
// positions the kind's. Every position is solved exactly for any values of the parts, the hot
// and cold legs' own.
class BalancedNetwork final : public Network {
public:
    // `unbalanced`: for the legs form the kind's network designed as one leg, for the H form
    // the kind's network designed for the differential circuit with halved series arms.
    BalancedNetwork(std::unique_ptr<Network> unbalanced, const BalancedInputs& inputs);

    BalancedForm form() const { return m_form; }
    // Zcm as asked for; none for RL / 2.
    const std::optional<long double>& commonModeInput() const { return m_commonModeOhm; }
    // Zcm per leg for these surroundings: infinite for a floating input.
    long double commonModeOhm(const Surroundings& surroundings) const;
    // The kind's network the balanced one is built of (one leg, or the H form's differential
    // equivalent): its notes, its kind's own figures.
    const Network& unbalanced() const { return *m_unbalanced; }

    BalancedLevel evaluateBalanced(std::size_t position, std::span<const long double> partOhm,
                                   const Surroundings& surroundings) const;
    std::vector<BalancedLevel> balancedLevels(std::span<const long double> partOhm,
                                              const Surroundings& surroundings) const;

    std::size_t positionCount() const override { return m_unbalanced->positionCount(); }
    std::string_view positionName() const override { return m_unbalanced->positionName(); }
    long long positionNumber(std::size_t position) const override {
        return m_unbalanced->positionNumber(position);
    }
    std::string_view partGroupName() const override { return m_unbalanced->partGroupName(); }
    long double lawDb(std::size_t position) const override { return m_unbalanced->lawDb(position); }
    // The kind's own, for the differential signal that equal legs pass.
    long double referenceDb(const Surroundings& surroundings) const override;
    Level evaluate(std::size_t position, std::span<const long double> partOhm,
                   const Surroundings& surroundings) const override;
    std::vector<Level> levels(std::span<const long double> partOhm,
                              const Surroundings& surroundings) const override;
    void gains(std::span<const double> partOhm, const Surroundings& surroundings,
               std::span<double> gains) const override;
    bool hasLegs() const override { return true; }
    void legGains(std::span<const double> partOhm, const Surroundings& surroundings,
                  std::span<double> gains, std::span<double> leakages) const override;
    // Each leg's contacts: the hot leg's, then the cold leg's.
    std::vector<DrawnContact> drawnContacts() const override;
    void uses(std::size_t position, std::span<Use> uses) const override;
    // The nodes "in_hot", "in_cold", "out_hot", "out_cold" and ground "0"; every element named
    // with its leg ("Rs3_hot", "Rp3_across").
    std::vector<CircuitElement> circuit(std::size_t position) const override;
    // Per leg: a series arm's value in one leg (an H form's half), a shunt arm's to ground or
    // across.
    std::optional<long double> armOhm(std::size_t position, Arm arm) const override;
    std::vector<std::size_t> checkedPositions() const override {
        return m_unbalanced->checkedPositions();
    }
    std::string checkedSetting(std::size_t position) const override {
        return m_unbalanced->checkedSetting(position);
    }
    std::vector<PartLugs> partLugs() const override;
    std::vector<std::string> notes() const override;

private:
    // An H form's position: its series halves (kWire for a wire) and its arm across (a part,
    // kWire or kOpen), as indices of parts().
    struct HArms {
        int seriesHot = kWire;
        int seriesCold = kWire;
        int across = kOpen;
    };

    void splitLegs();
    void splitArms();
    std::vector<BalancedLevel> legsLevels(std::span<const long double> partOhm,
                                          const Surroundings& surroundings) const;
    BalancedLevel hLevel(std::size_t position, std::span<const long double> partOhm,
                         const Surroundings& surroundings) const;
    void legsGains(std::span<const double> partOhm, const Surroundings& surroundings,
                   std::span<double> gains, std::span<double> leakages) const;
    void hGains(std::span<const double> partOhm, const Surroundings& surroundings,
                std::span<double> gains, std::span<double> leakages) const;

    std::unique_ptr<Network> m_unbalanced;
    BalancedForm m_form;
    std::optional<long double> m_commonModeOhm;
    std::vector<std::size_t> m_unbalancedPart; // per part: the part of m_unbalanced it is from
    std::vector<HArms> m_arms;                 // the H form's, per position
};

// The balanced network of `kind` for `inputs` (the load and source differential, as above).
// A leg is the kind's design for a load of RL / 2 and a source of Rsrc / 2; an H form the
// kind's for the differential load and source, its series arms halved. Throws InputError for an
// H form of a kind that has none, for a Zcm that is no positive number of ohms or is below
// RL / 2 (the message names both), and for inputs the kind cannot design from.
std::unique_ptr<BalancedNetwork> designBalanced(const Kind& kind, const NetworkInputs& inputs,
                                                const BalancedInputs& balanced,
                                                RecalcReceiver* tee = nullptr);

} // namespace stepatt::network
