// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design_analysis.h"
#include "calc/design/network_texts.h"

#include <QString>

namespace stepatt {

enum class ExportFormat { Csv, Json };

// Why the analysis on screen is not exported as it stands (the chain stopped early, or the
// Monte Carlo's figures are not in), or an empty text when it can be.
QString exportRefusal(const design::DesignAnalysis& analysis);

// Why the bill of materials of the analysis is not exported (the chain stopped early), or an
// empty text when it can be.
QString billExportRefusal(const design::DesignAnalysis& analysis);

// Writes the analysis to `path` with the report tool's CSV or JSON writer, as saveTextFile()
// does: the file is the old one or the whole new one. Returns an empty text on success, else what
// failed.
QString exportDesignFile(const QString& path, const design::DesignAnalysis& analysis,
                         ExportFormat format);

// Writes the analysis's bill of materials to `path` as CSV (billCsv, `partsPerPart` bought for
// each resistor the build takes), the same way.
QString exportBillFile(const QString& path, const design::DesignAnalysis& analysis,
                       int partsPerPart);

// Why the analysis has no firmware table (only a relay's network has one), or an empty text.
QString firmwareExportRefusal(const design::DesignAnalysis& analysis);
// Writes the relay's firmware table to `path` as the report tool's --firmware writes it.
QString exportFirmwareFile(const QString& path, const design::DesignAnalysis& analysis,
                           design::KindTexts::Firmware form);
// Writes the SPICE netlist of the network set to `position` (counted from 0) to `path`, as the
// report tool's --spice writes it.
QString exportSpiceFile(const QString& path, const design::DesignAnalysis& analysis,
                        std::size_t position);

} // namespace stepatt
