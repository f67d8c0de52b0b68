// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_chain.h"

#include "calc/design/extended_text.h"
#include "calc/float_faults.h"
#include "calc/recalculation.h"

#include <cmath>
#include <map>

namespace stepatt::design {
namespace {

// INTERIM: the core of this version takes whole kilo-ohms, equal steps, E24 or E96 and no
// load, and hands out its values as chart points.
class PointReceiver : public RecalcReceiver {
public:
    std::map<int, ChainStep> steps;

    void clearReport() override {}
    void clearSeries(int) override {}
    void showChart() override {}
    void appendLine(std::string_view) override {}
    void appendPoint(int series, double x, double y) override {
        ChainStep& step = steps[static_cast<int>(x)];
        step.step = static_cast<int>(x);
        if (series == 0)
            step.desiredOhm = y;
        else if (series == 1)
            step.standardOhm = y;
        else
            step.errorPercent = y;
    }
};

} // namespace

DesignChain designChain(const Design& design) {
    DesignChain chain;
    chain.nominalOhm = *parseJsonNumber(shortestText(design.totalKohm) + "e3");
    const auto* uniform = std::get_if<UniformLaw>(&design.law);
    const bool wholeTotal = design.totalKohm == std::floor(design.totalKohm);
    if (!uniform || !wholeTotal || design.loadOhm ||
        (design.series != "E24" && design.series != "E96")) {
        chain.failure =
            "this version computes whole kilo-ohms, equal steps, E24 or E96 and no load only";
        return chain;
    }
    const std::string dbText = shortestText(uniform->dbPerStep);
    PointReceiver receiver;
    try {
        recalculate({static_cast<std::int32_t>(design.totalKohm), uniform->positions - 1, dbText,
                     design.series == "E96" ? Series::E96 : Series::E24},
                    receiver);
    } catch (const std::exception& e) {
        chain.failure = e.what();
    }
    long double sum = 0;
    for (auto& [x, step] : receiver.steps) {
        step.targetDb = -(uniform->positions - 1 - x) * uniform->dbPerStep;
        sum += step.standardOhm;
        step.tapDb = 20 * std::log10(sum / chain.nominalOhm);
        chain.steps.push_back(step);
        chain.chainOhm.push_back(step.standardOhm);
        chain.maxErrorPercent = std::max(chain.maxErrorPercent, std::fabs(step.errorPercent));
    }
    chain.factTotalOhm = sum;
    return chain;
}

} // namespace stepatt::design
