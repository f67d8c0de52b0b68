// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/files/build_exports.h"

#include "ui/designer/document/design_document.h"
#include "ui/designer/files/design_export.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

namespace stepatt {

// Offers the firmware table, as a C header or CSV, and the SPICE netlist of the shown position for
// export. update() enables or disables the actions and gives the reason for a refusal as the
// status tip. A triggered action asks for a path and passes it to exportFirmwareTo() or
// exportSpiceTo(), which look at the design's refusal again before anything is written; finish()
// then shows the problem or emits exported(). An empty text means that nothing stands in the way.
BuildExports::BuildExports(const DesignDocument& document, QWidget* window,
                           std::function<std::optional<std::size_t>()> shownPosition)
    : QObject(window), m_document(document), m_window(window),
      m_shownPosition(std::move(shownPosition)) {
    using Firmware = design::KindTexts::Firmware;
    m_firmwareHeaderAction = new QAction(tr("Export &Firmware Table (C Header)…"), this);
    connect(m_firmwareHeaderAction, &QAction::triggered, this, [this] {
        exportWithDialog(
            tr("Export Firmware Table"), tr("C headers (*.h)"), QStringLiteral("h"),
            [this](const QString& path) { return exportFirmwareTo(path, Firmware::CHeader); });
    });
    m_firmwareCsvAction = new QAction(tr("Export Firmware &Table (CSV)…"), this);
    connect(m_firmwareCsvAction, &QAction::triggered, this, [this] {
        exportWithDialog(
            tr("Export Firmware Table"), tr("CSV files (*.csv)"), QStringLiteral("csv"),
            [this](const QString& path) { return exportFirmwareTo(path, Firmware::Csv); });
    });
    m_spiceAction = new QAction(tr("Export SP&ICE Netlist of the Position…"), this);
    connect(m_spiceAction, &QAction::triggered, this, [this] {
        exportWithDialog(tr("Export SPICE Netlist"), tr("SPICE netlists (*.cir)"),
                         QStringLiteral("cir"),
                         [this](const QString& path) { return exportSpiceTo(path); });
    });
}

void BuildExports::update(const QString& designRefusal) {
    // Kept for the export methods, which go by it until the next update().
    m_designRefusal = designRefusal;
    const QString firmware =
        !designRefusal.isEmpty() ? designRefusal : firmwareExportRefusal(m_document.analysis());
    for (QAction* action : {m_firmwareHeaderAction, m_firmwareCsvAction}) {
        action->setEnabled(firmware.isEmpty());
        action->setStatusTip(firmware);
    }
    // Has to follow the assignment above, since spiceRefusal() reads m_designRefusal. The shown
    // position is asked for now, so a change of it reaches the action only at the next update().
    const QString spice = spiceRefusal();
    m_spiceAction->setEnabled(spice.isEmpty());
    m_spiceAction->setStatusTip(spice);
}

QString BuildExports::spiceRefusal() const {
    if (!m_designRefusal.isEmpty()) {
        return m_designRefusal;
    }
    if (QString refusal = billExportRefusal(m_document.analysis()); !refusal.isEmpty()) {
        return refusal;
    }
    // Tests whether there is a position, not its value: position 0 counts as shown.
    return m_shownPosition() ? QString() : tr("The table shows no position");
}

bool BuildExports::exportFirmwareTo(const QString& path, design::KindTexts::Firmware form) {
    const QString problem =
        !m_designRefusal.isEmpty() ? m_designRefusal : m_document.exportFirmwareTo(path, form);
    return finish(tr("Export Firmware Table"), problem, path);
}

bool BuildExports::exportSpiceTo(const QString& path) {
    QString problem = spiceRefusal();
    if (problem.isEmpty()) {
        // The dereference relies on spiceRefusal() having just found a position.
        problem = m_document.exportSpiceTo(path, *m_shownPosition());
    }
    return finish(tr("Export SPICE Netlist"), problem, path);
}

bool BuildExports::finish(const QString& title, const QString& problem, const QString& path) {
    if (!problem.isEmpty()) {
        QMessageBox::warning(m_window, title, problem);
        return false;
    }
    emit exported(path);
    return true;
}

// The file beside the design's and named after it; nothing is written when the user cancels.
void BuildExports::exportWithDialog(const QString& title, const QString& filter,
                                    const QString& suffix,
                                    const std::function<bool(const QString&)>& write) {
    QFileDialog dialog(m_window, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    // Completes a name typed without a suffix: "relay" becomes "relay.h" for the C header.
    dialog.setDefaultSuffix(suffix);
    if (const QString& designFile = m_document.filePath(); !designFile.isEmpty()) {
        const QFileInfo design(designFile);
        // For a design in /work/amp.json this proposes /work/amp, and the default suffix makes it
        // amp.csv for the CSV table. A design never saved gets no proposal.
        dialog.selectFile(design.dir().filePath(design.completeBaseName()));
    }
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        // The returned success is not needed here, as finish() has already told the user of a
        // problem.
        write(dialog.selectedFiles().first());
    }
}

} // namespace stepatt
