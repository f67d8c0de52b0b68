// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/chain_row.h"
#include "calc/network/kind.h"
#include "calc/network/network.h"
#include "calc/recalculation.h"

#include <vector>

namespace stepatt::network {

// The series chain: one string of resistors from the input to ground, the switch's wiper on
// the tap at the top of each. Position p is the tap at the top of resistor p + 1 from the
// ground end (the report's step p); the top position is the input end. The chain is designed
// by the recalculation, each tap placed for the load without regard to the source; parts
// below the wiper are its shunt arm, those above its series arm.
class SeriesChain final : public Network {
public:
    // Runs the recalculation for `inputs`, handing each of its effects to `tee` too (the
    // report's lines and the chart's points, for whoever shows them). A run that fails keeps
    // the rows it delivered and the message of its failure.
    // With `twoPart`, the chain is designed once more from the ground end with values of two
    // parts where one errs too far, each resistor placed for the values below it as built; the
    // rows then hold that chain (the tee saw the run of single values).
    explicit SeriesChain(const RecalcInputs& inputs, RecalcReceiver* tee = nullptr,
                         const std::optional<TwoPartRule>& twoPart = std::nullopt);

    // The rows the run delivered, ground end first.
    const std::vector<ChainRow>& rows() const { return m_rows; }
    long double factTotalOhm() const { return m_factTotalOhm; }
    long double maxErrorPercent() const { return m_maxErrorPercent; }

    std::size_t positionCount() const override;
    long double lawDb(std::size_t position) const override;
    long double referenceDb(const Surroundings& surroundings) const override;
    Level evaluate(std::size_t position, std::span<const long double> partOhm,
                   const Surroundings& surroundings) const override;
    std::vector<Level> levels(std::span<const long double> partOhm,
                              const Surroundings& surroundings) const override;
    void gains(std::span<const double> partOhm, const Surroundings& surroundings,
               std::span<double> gains) const override;
    void outputOhms(std::span<const double> partOhm, const Surroundings& surroundings,
                    std::span<double> outputOhm) const override;
    void uses(std::size_t position, std::span<Use> uses) const override;
    std::optional<long double> armOhm(std::size_t position, Arm arm) const override;
    std::vector<CircuitElement> circuit(std::size_t position) const override;
    // Every resistor: between the lug of its position and the one below (ground for the first).
    std::vector<PartLugs> partLugs() const override;
    std::vector<DbRange> worstCase(const Surroundings& surroundings,
                                   long double tolerance) const override;
    std::optional<ResistorRun> resistorRun() const override;
    ToleranceAnalysis monteCarlo(const Surroundings& surroundings,
                                 const ToleranceSettings& settings, int threads,
                                 std::stop_token stop) const override;

private:
    void redesignWithTwoParts(const RecalcInputs& inputs, const TwoPartRule& rule);

    std::vector<ChainRow> m_rows;
    std::vector<long double> m_lawDb;    // by position
    std::vector<long double> m_belowOhm; // the standard values up to each position, summed
    long double m_factTotalOhm = 0;
    long double m_maxErrorPercent = 0;
};

// The series chain, as Form1 has it: one pole per channel.
const Kind& seriesChainKind();

} // namespace stepatt::network
