// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/input_error.h"
#include "calc/network/network.h"
#include "calc/network/network_inputs.h"
#include "calc/network/parameter.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stepatt::network {

// The common inputs a kind may design from beside its parameters and the series.
enum class Field {
    Total, // the series chain's total
    Law,   // equal steps or a list of taps
    Load,  // every kind takes it: never among fields(), but a kind may refuse a load
};

// The design file's name of a common field: "total_kohm", "law", "load_ohm".
std::string_view fieldKey(Field field);

// Inputs a kind cannot design from, for a field's reason: the field the user should change, by
// the design file's name of it (a parameter's key, or fieldKey()).
class FieldError : public InputError {
public:
    FieldError(std::string_view field, const std::string& what)
        : InputError(what), m_field(field) {}
    FieldError(Field field, const std::string& what) : FieldError(fieldKey(field), what) {}
    FieldError(const Parameter& parameter, const std::string& what)
        : FieldError(parameter.key, what) {}
    std::string_view field() const { return m_field; }

private:
    std::string_view m_field;
};

// Where a kind's own parameters alone place its last position, as the relay's sections and step
// place its last code: how deep it lies, its number, the parameter a position too deep is the
// fault of, and what else places it ("6 sections").
struct LastPosition {
    long double db = 0;
    long double number = 0;
    const Parameter* setBy = nullptr;
    std::string with;
};

// One kind of attenuator: its name, the inputs it takes (the common ones among fields(), its own
// as the table of its parameters) and how it designs a network from them. What it designs says
// the rest (network.h); its texts live beside it.
class Kind {
public:
    virtual ~Kind() = default;

    virtual std::string_view name() const = 0;  // "series", as the tool and the file spell it
    virtual std::string_view title() const = 0; // "Series chain", as the designer shows it
    virtual std::span<const Field> fields() const = 0;
    // One row per parameter, in the order its form, checks and options take them.
    virtual std::span<const Parameter> parameters() const = 0;
    virtual std::span<const Rounding> roundings() const = 0; // Nearest first
    // How many poles of the switch each channel needs, and what the switch must do.
    virtual int polesPerChannel() const = 0;
    virtual std::string_view switchNote() const = 0;
    // Whether the switch must make the next contact before it breaks the last.
    virtual bool makeBeforeBreak() const { return false; }
    // Whether its series arms run from the input to the output and its shunt arms from the
    // output to ground alone, so that a balanced H form splits each series arm between the
    // legs and puts each shunt across them; such a kind reads NetworkInputs::halvedSeries.
    virtual bool splitsSeriesArms() const { return false; }

    // Where `values` place the last position, for a kind whose parameters alone place it; nothing
    // for a kind whose law does, or for values outside their rows' limits (their own checks
    // speak of them).
    virtual std::optional<LastPosition> lastPosition(const ParameterValues& values) const {
        (void)values;
        return std::nullopt;
    }

    bool uses(Field field) const;
    // The row of the parameter keyed `key`, or nullptr when the kind does not take it.
    const Parameter* parameter(std::string_view key) const;
    bool takes(const Parameter& parameter) const { return this->parameter(parameter.key); }

    // The network for `inputs`. Throws InputError for inputs this kind cannot design from
    // (a load it cannot drive, say). Every effect of a recalculation it runs goes to `tee`.
    virtual std::unique_ptr<Network> design(const NetworkInputs& inputs,
                                            RecalcReceiver* tee = nullptr) const = 0;
};

// Every kind, the series chain first.
std::span<const Kind* const> kinds();
// The parameter of every kind, each key once: the shared rows, then each kind's own in the
// order of kinds().
std::span<const Parameter* const> everyKindParameter();
// Every kind's parameters and the balanced rows at their defaults, as a new design holds them.
const ParameterValues& defaultParameterValues();
// The kind named `name` ("ladder", in any letter case), or nullptr.
const Kind* findKind(std::string_view name);
const Kind& seriesChainKind();

} // namespace stepatt::network
