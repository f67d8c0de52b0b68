// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/network_texts.h"

#include <QObject>
#include <functional>
#include <optional>

class QAction;
class QWidget;

namespace stepatt {

class DesignDocument;

// What the File menu exports for building beyond the design itself, byte for byte as the
// report tool writes it for the design's file: the relay's firmware table (a C header or CSV)
// and the SPICE netlist of the position the table shows. Each export says why it cannot be
// made before any file is asked for.
class BuildExports : public QObject {
    Q_OBJECT
public:
    // `shownPosition` gives the position the netlist is of (counted from 0), none when the
    // table shows none; `window` is the dialogs' parent.
    BuildExports(const DesignDocument& document, QWidget* window,
                 std::function<std::optional<std::size_t>()> shownPosition);

    QAction* firmwareHeaderAction() const { return m_firmwareHeaderAction; }
    QAction* firmwareCsvAction() const { return m_firmwareCsvAction; }
    QAction* spiceAction() const { return m_spiceAction; }

    // Enables the exports the analysis allows; `designRefusal` says why the form's design
    // cannot be exported at all, empty when it can.
    void update(const QString& designRefusal);

    // The exports without their dialogs; a failure is reported in a message box and leaves no
    // file. True when the file was written.
    bool exportFirmwareTo(const QString& path, design::KindTexts::Firmware form);
    bool exportSpiceTo(const QString& path);

signals:
    void exported(const QString& path);

private:
    QString spiceRefusal() const;
    bool finish(const QString& title, const QString& problem, const QString& path);
    void exportWithDialog(const QString& title, const QString& filter, const QString& suffix,
                          const std::function<bool(const QString&)>& write);

    const DesignDocument& m_document;
    QWidget* m_window;
    std::function<std::optional<std::size_t>()> m_shownPosition;
    QString m_designRefusal;
    QAction* m_firmwareHeaderAction = nullptr;
    QAction* m_firmwareCsvAction = nullptr;
    QAction* m_spiceAction = nullptr;
};

} // namespace stepatt
