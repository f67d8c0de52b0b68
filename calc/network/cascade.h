// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/kind.h"
#include "calc/network/network.h"
#include "calc/network/network_analysis.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stepatt::network {

// The two switches of a cascade: the coarse one at the input, the fine one driving the load.
enum class Stage { Coarse, Fine };

// "coarse", "fine": as the tool's columns and the messages spell them.
std::string_view stageName(Stage stage);
// The kinds a stage may be, as a message lists them: those of a rotary switch, which switch a
// law's positions ("series, shunt, ladder").
std::string stageKindNames();

// The most combined positions a cascade may have: two switches of about 31 positions.
inline constexpr std::size_t kMaxCascadePositions = 1000;
// The most rounds of designing each stage for the other.
inline constexpr int kMaxCascadeRounds = 5;

// Inputs a stage cannot be designed from: the stage and its field.
class StageError : public FieldError {
public:
    StageError(Stage stage, std::string_view field, const std::string& what)
        : FieldError(field, what), m_stage(stage) {}
    StageError(Stage stage, Field field, const std::string& what)
        : FieldError(field, what), m_stage(stage) {}
    StageError(Stage stage, const Parameter& parameter, const std::string& what)
        : FieldError(parameter, what), m_stage(stage) {}
    Stage stage() const { return m_stage; }

private:
    Stage m_stage;
};

// One stage: a kind of a rotary switch and its inputs (the law, the series, the impedance or
// total). Its load and source are the cascade's to set.
struct CascadeStage {
    const Kind* kind = nullptr;
    NetworkInputs inputs;
};

struct CascadeInputs {
    CascadeStage coarse;
    CascadeStage fine;
    Surroundings surroundings; // the real load after the fine stage, the real source before
};

// Two rotary networks in cascade as one network. Its positions are the combined ones (i, j),
// sorted by their law's attenuation, deepest first (the top, both stages at their tops, last;
// equal attenuations by coarse position, then fine); its parts are the coarse stage's, then the
// fine stage's, each named with its stage ("R3_coarse"). Position (i, j) is the coarse stage at i
// seen as its Thevenin equivalent (its open-circuit level and output impedance from its own
// evaluation with the source) driving the fine stage at j into the load: exact for the linear
// circuit the two make.
class Cascade final : public Network {
public:
    // `rounds` of designing each stage for the other, `settled` when the last changed no value;
    // `designNotes` what the builder must know of the design beyond the stages' own notes.
    Cascade(std::unique_ptr<Network> coarse, std::unique_ptr<Network> fine, int rounds,
            bool settled, std::vector<std::string> designNotes = {});

    const Network& coarse() const { return *m_coarse; }
    const Network& fine() const { return *m_fine; }
    const Network& stage(Stage stage) const;
    Stage stageOf(std::size_t part) const;
    // The stage's own position index of a combined position.
    std::size_t coarsePosition(std::size_t position) const { return m_grid.at(position).coarse; }
    std::size_t finePosition(std::size_t position) const { return m_grid.at(position).fine; }
    // The combined position of the stages' own position indices.
    std::size_t combinedPosition(std::size_t coarse, std::size_t fine) const;
    // How many rounds of designing each stage for the other it took.
    int rounds() const { return m_rounds; }
    bool settled() const { return m_settled; }

    std::size_t positionCount() const override { return m_grid.size(); }
    long double lawDb(std::size_t position) const override;
    long double referenceDb(const Surroundings& surroundings) const override;
    Level evaluate(std::size_t position, std::span<const long double> partOhm,
                   const Surroundings& surroundings) const override;
    std::vector<Level> levels(std::span<const long double> partOhm,
                              const Surroundings& surroundings) const override;
    void gains(std::span<const double> partOhm, const Surroundings& surroundings,
               std::span<double> gains) const override;
    void uses(std::size_t position, std::span<Use> uses) const override;
    // Both stages' circuits joined at the node "mid"; the stages' own nodes and elements carry
    // the stage's name ("t3_coarse", "R3_fine"), so that no two are alike.
    std::vector<CircuitElement> circuit(std::size_t position) const override;
    // No one arm: a combined position has the arms of both stages.
    std::optional<long double> armOhm(std::size_t, Arm) const override { return std::nullopt; }
    // "coarse 3, fine 2".
    std::string checkedSetting(std::size_t position) const override;
    std::vector<std::string> notes() const override;

private:
    struct GridPosition {
        std::size_t coarse = 0;
        std::size_t fine = 0;
    };

    std::span<const long double> coarseValues(std::span<const long double> partOhm) const;
    std::span<const long double> fineValues(std::span<const long double> partOhm) const;

    std::unique_ptr<Network> m_coarse;
    std::unique_ptr<Network> m_fine;
    int m_rounds = 0;
    bool m_settled = false;
    std::vector<std::string> m_designNotes;
    std::vector<GridPosition> m_grid;    // by combined position
    std::vector<std::size_t> m_combined; // by coarse x fine count + fine: the combined position
};

// The cascade for `inputs`: the fine stage designed for the real load and for a source equal
// to the coarse stage's output impedance at its top (the real source included), the coarse
// stage for a load equal to the fine stage's input impedance at its top and the real source,
// again in turn until no standard value changes, at most kMaxCascadeRounds rounds (the first
// fine stage is designed for the real source alone). A series chain stage is designed without
// regard to its source, as it always is. Throws StageError naming the stage and its field: a
// kind that is no rotary switch, a mute, a stage the kind cannot design (a coarse ladder whose
// load is at or below its impedance), more than kMaxCascadePositions combined positions.
std::unique_ptr<Cascade> designCascade(const CascadeInputs& inputs);

// How the combined targets meet where the coarse stage steps: evenly (the coarse step is the
// fine stage's positions times its last step), overlapping (the coarse step shorter) or with
// gaps (longer).
enum class Seams { Even, Overlap, Gaps };

struct CascadeSummary {
    std::size_t positions = 0;
    long double highestTargetDb = 0; // the top's level
    long double lowestTargetDb = 0;
    // The deviation largest in size, with its sign, and where (0 when all are 0).
    long double maxDeviationDb = 0;
    std::size_t maxDeviationPosition = 0;
    // The first combined position (in the sorted order) whose level lies above the next
    // position's, whose target is higher: none when the levels rise with the targets.
    std::optional<std::size_t> firstNotMonotonic;
    Seams seams = Seams::Even;
    long double worstSeamDb = 0; // the seam's step less the fine stage's last step, largest
    // The stages' interaction, largest in size: L(i, j) - L(i, top) - L(top, j) + L(top, top),
    // which is 0 wherever the levels are separable; the fine step it is compared with.
    long double worstInteractionDb = 0;
    long double fineStepDb = 0;
    bool interactionMatters() const { return std::fabs(worstInteractionDb) > fineStepDb / 4; }
};

// The summary of a cascade's analysis (its positions' figures, as analyseNetwork gives them).
CascadeSummary summariseCascade(const Cascade& cascade, const NetworkAnalysis& analysis);

// What a single switch of the fine stage's kind needs to cover the cascade's range in the fine
// step, against what the cascade needs: positions and resistors per channel.
struct PartsComparison {
    std::string kindTitle; // the single switch's kind
    std::size_t singlePositions = 0;
    std::optional<std::size_t> singleResistors; // none where the kind cannot design it
    std::size_t coarsePositions = 0;
    std::size_t finePositions = 0;
    std::size_t cascadeResistors = 0;
};

PartsComparison compareParts(const CascadeInputs& inputs, const Cascade& cascade);

} // namespace stepatt::network
