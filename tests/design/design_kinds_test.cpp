// SPDX-License-Identifier: GPL-3.0-or-later
// The list of kinds: every network kind in it, looked up by the kind or its name, and a kind not
// in it refused wherever a kind is looked up.
#include "calc/design/design_analysis.h"
#include "calc/design/design_inputs_export.h"
#include "calc/design/design_kinds.h"
#include "calc/design/design_pipeline.h"
#include "calc/design/network_texts.h"
#include "calc/network/relay.h"
#include "design_fixtures.h"

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace stepatt::design {
namespace {

using test::kindDesign;

// A kind the list does not hold: it designs nothing.
class ForeignKind final : public network::Kind {
public:
    std::string_view name() const override { return "foreign"; }
    std::string_view title() const override { return "Foreign"; }
    std::span<const network::Field> fields() const override { return {}; }
    std::span<const network::Parameter> parameters() const override { return {}; }
    std::span<const network::Rounding> roundings() const override { return kRoundings; }
    int polesPerChannel() const override { return 1; }
    std::string_view switchNote() const override { return ""; }
    std::unique_ptr<network::Network> design(const network::NetworkInputs&,
                                             RecalcReceiver*) const override {
        ADD_FAILURE() << "a kind not in the list was asked to design";
        return nullptr;
    }

private:
    static constexpr std::array kRoundings{network::Rounding::Nearest};
};

TEST(DesignKinds, HoldEveryNetworkKindInItsOrder) {
    const std::span<const network::Kind* const> networkKinds = network::kinds();
    const std::span<const DesignKind> kinds = designKinds();
    ASSERT_EQ(kinds.size(), networkKinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(&kinds[i].networkKind, networkKinds[i]);
        EXPECT_EQ(&designKindOf(*networkKinds[i]), &kinds[i]);
        EXPECT_EQ(&designKindNamed(networkKinds[i]->name()), &kinds[i]);
    }
    EXPECT_EQ(&designKindNamed("LADDER").networkKind, network::findKind("ladder"));
}

// Every kind's table starts with the position's number; only a kind with the sections' tab has
// sections, and its positions are codes.
TEST(DesignKinds, DescribeTheirTablesAndTabs) {
    for (const DesignKind& kind : designKinds()) {
        SCOPED_TRACE(std::string(kind.networkKind.name()));
        ASSERT_FALSE(kind.columns.empty());
        EXPECT_EQ(kind.columns.front(), Figure::Position);
        Design design = kindDesign(std::string(kind.networkKind.name()));
        design.parameters.set(network::kRelaySectionsParameter, 3);
        design.parameters.set(network::kRelayStepParameter, 2);
        const DesignAnalysis analysis = analyseDesign(design);
        ASSERT_TRUE(analysis.complete()) << analysis.failure();
        EXPECT_EQ(analysis.kind, &kind);
        EXPECT_TRUE(std::ranges::equal(kind.columns,
                                       std::span(analysis.figures).first(kind.columns.size())));
        EXPECT_EQ(analysis.sections.empty(), kind.extraTab != ExtraTab::Sections);
        EXPECT_EQ(analysis.termination.has_value(), kind.extraTab == ExtraTab::Sections);
        EXPECT_EQ(analysis.positionName, kind.positionName);
        EXPECT_EQ(analysis.rows.size(), analysis.worked.network->positionCount());
    }
}

// Each place a kind is looked up refuses one not in the list, naming it.
TEST(DesignKinds, RefuseAKindNotInTheListWhereverOneIsLookedUp) {
    static const ForeignKind foreign;
    const Design unknown = kindDesign("bogus");
    const std::array<std::pair<const char*, std::function<void()>>, 5> places{{
        {"designKindNamed", [] { designKindNamed("bogus"); }},
        {"designKindOf", [] { designKindOf(foreign); }},
        {"designRequest",
         [&] {
             const DesignInputs inputs(unknown);
             designRequest(unknown, inputs);
         }},
        {"workDesign",
         [&] {
             const DesignInputs inputs(kindDesign("series"));
             DesignRequest request = designRequest(kindDesign("series"), inputs);
             request.kind = &foreign;
             workDesign(request);
         }},
        {"designInputsExport", [&] { designInputsExport(unknown); }},
    }};
    for (const auto& [place, lookUp] : places) {
        SCOPED_TRACE(place);
        try {
            lookUp();
            ADD_FAILURE() << "no error";
        } catch (const UnknownKind& error) {
            const std::string what = error.what();
            EXPECT_TRUE(what.find("bogus") != std::string::npos ||
                        what.find("foreign") != std::string::npos)
                << what;
            EXPECT_NE(what.find("series, shunt, ladder, relay"), std::string::npos) << what;
        }
    }
}

// The analysis, which the designer shows whatever it is given, says why instead of throwing.
TEST(DesignKinds, AnAnalysisOfAKindNotInTheListIsARefusal) {
    const DesignAnalysis analysis = analyseDesign(kindDesign("bogus"));
    EXPECT_FALSE(analysis.complete());
    EXPECT_EQ(analysis.kind, nullptr);
    EXPECT_TRUE(analysis.figures.empty());
    EXPECT_TRUE(analysis.rows.empty());
    EXPECT_EQ(analysis.failure(), "the kind \"bogus\" is not one of series, shunt, ladder, relay.");
}

// The kind's own phrases of the designer's line of inputs: the relay's sections and step, and
// its contacts where they are not ideal, each number with the mark; none for the other kinds,
// whose inputs the common phrases say.
TEST(DesignKinds, SayTheirOwnInputs) {
    network::ParameterValues relay = network::defaultParameterValues();
    relay.set(network::kRelaySectionsParameter, 5);
    relay.set(network::kRelayStepParameter, 0.25L);
    network::ParameterValues worn = relay;
    worn.set(network::kRelayContactParameter, 0.5L);
    struct PhraseCase {
        const char* kind;
        const network::ParameterValues& values;
        const char* mark;
        std::vector<std::string> phrases;
    };
    const std::array cases{
        PhraseCase{"series", worn, ".", {}},
        PhraseCase{"shunt", worn, ".", {}},
        PhraseCase{"ladder", worn, ".", {}},
        PhraseCase{"relay", relay, ",", {"5 sections of 0,25 dB"}},
        PhraseCase{"relay", worn, ".", {"5 sections of 0.25 dB", "contacts 0.5 Ω"}},
        PhraseCase{"relay", network::defaultParameterValues(), ".", {"6 sections of 1 dB"}},
    };
    for (const PhraseCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.mark);
        EXPECT_EQ(designKindNamed(c.kind).texts.inputPhrases(c.values, c.mark), c.phrases);
    }
}

} // namespace
} // namespace stepatt::design
