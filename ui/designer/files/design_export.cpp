// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/files/design_export.h"

#include "calc/design/bill_of_materials.h"
#include "calc/design/design_inputs_export.h"
#include "calc/design/network_texts.h"
#include "ui/designer/files/design_files.h"

#include <QCoreApplication>
#include <algorithm>

namespace stepatt {
namespace {

// Turns an analysis into files: each writer renders its whole text in memory with the calc/design
// writers, then hands it to saveTextFile() and returns that result. A returned text is a reason
// for failure, so an empty one means permission or success. The other refusals build on
// billExportRefusal(), which asks only for a complete chain. The firmware and SPICE writers check
// their refusal themselves; the design and bill writers do not, which leaves that question to
// their caller.
QString tr(const char* text) {
    return QCoreApplication::translate("stepatt::DesignExport", text);
}

} // namespace

QString billExportRefusal(const design::DesignAnalysis& analysis) {
    if (!analysis.complete()) {
        return tr("The chain could not be computed to its end: %1")
            .arg(QString::fromStdString(analysis.failure()));
    }
    return {};
}

// Adds the wait for the Monte Carlo to the bill's condition. The chain is asked about first, so
// one that stopped early is reported with its failure even while matching is still awaited.
QString exportRefusal(const design::DesignAnalysis& analysis) {
    if (QString refusal = billExportRefusal(analysis); !refusal.isEmpty()) {
        return refusal;
    }
    if (analysis.awaitsMatching()) {
        return tr("The Monte Carlo is still computing; export once its figures are in.");
    }
    return {};
}

QString exportDesignFile(const QString& path, const design::DesignAnalysis& analysis,
                         ExportFormat format) {
    const design::KindTexts& texts = analysis.worked.kind->texts;
    ExportInputs inputs = design::designInputsExport(analysis.design);
    // The columns the table shows, the noise with them.
    inputs.noise =
        std::ranges::find(analysis.figures, design::Figure::Noise) != analysis.figures.end();
    const std::string text = format == ExportFormat::Csv
                                 ? texts.csv(inputs, analysis.worked)
                                 : texts.json(inputs, analysis.worked, std::nullopt);
    return saveTextFile(path, QByteArray::fromStdString(text));
}

QString exportBillFile(const QString& path, const design::DesignAnalysis& analysis,
                       int partsPerPart) {
    const std::string csv = design::billCsv(design::billOfMaterials(analysis), partsPerPart);
    return saveTextFile(path, QByteArray::fromStdString(csv));
}

QString firmwareExportRefusal(const design::DesignAnalysis& analysis) {
    if (QString refusal = billExportRefusal(analysis); !refusal.isEmpty()) {
        return refusal;
    }
    // Whether the kind has a table is found by trying: its firmware writer gives no text when
    // there is none. The trial is in CSV whichever form is exported later, and its text is
    // dropped.
    if (!analysis.worked.kind->texts.firmware(analysis.worked, design::KindTexts::Firmware::Csv)) {
        return tr("Only a relay attenuator has a firmware table");
    }
    return {};
}

QString exportFirmwareFile(const QString& path, const design::DesignAnalysis& analysis,
                           design::KindTexts::Firmware form) {
    if (QString refusal = firmwareExportRefusal(analysis); !refusal.isEmpty()) {
        return refusal;
    }
    const std::optional<std::string> table =
        analysis.worked.kind->texts.firmware(analysis.worked, form);
    return saveTextFile(path, QByteArray::fromStdString(*table));
}

// Needs only a complete chain, so a netlist can be written while the Monte Carlo is still
// computing.
QString exportSpiceFile(const QString& path, const design::DesignAnalysis& analysis,
                        std::size_t position) {
    if (QString refusal = billExportRefusal(analysis); !refusal.isEmpty()) {
        return refusal;
    }
    const std::string netlist = design::spiceNetlist(design::designInputsExport(analysis.design),
                                                     analysis.worked, position);
    return saveTextFile(path, QByteArray::fromStdString(netlist));
}

} // namespace stepatt
