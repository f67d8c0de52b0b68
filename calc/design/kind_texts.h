// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stepatt {
struct ExportInputs;
} // namespace stepatt

namespace stepatt::network {
class ParameterValues;
} // namespace stepatt::network

namespace stepatt::design {

struct WorkedDesign;

// What the report tool writes of a designed network, and the designer exports: each kind's own
// tables, in the tool's columns and names. The message of a failure that came after the design
// (the Monte Carlo's) goes with them as `error`.
class KindTexts {
public:
    virtual ~KindTexts() = default;
    // The text report, as the tool writes it without --csv or --json.
    virtual std::string report(const ExportInputs& inputs, const WorkedDesign& design) const = 0;
    virtual std::string csv(const ExportInputs& inputs, const WorkedDesign& design) const = 0;
    virtual std::string json(const ExportInputs& inputs, const WorkedDesign& design,
                             const std::optional<std::string>& error) const = 0;
    // The kind's own inputs as the designer's line of a design's inputs gives them, after the
    // common ones and before the series ("6 sections of 1 dB", "contacts 0.5 Ω"), the numbers
    // with the decimal mark `mark`; none for a kind whose inputs the common ones say.
    virtual std::vector<std::string> inputPhrases(const network::ParameterValues& values,
                                                  std::string_view mark) const {
        (void)values;
        (void)mark;
        return {};
    }
    // The table a controller's firmware switches the positions by, as a C header or as CSV;
    // nothing for a kind that no firmware switches.
    enum class Firmware { CHeader, Csv };
    virtual std::optional<std::string> firmware(const WorkedDesign& design, Firmware form) const {
        (void)design;
        (void)form;
        return std::nullopt;
    }
};

} // namespace stepatt::design
