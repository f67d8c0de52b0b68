// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design.h"
#include "calc/matching/matching_record.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <optional>

namespace stepatt {

// What the designer keeps between runs (the program's only settings; the quick calculator
// keeps none): the recently used files, the last design with the file it belongs to and the
// design as that file holds it, the window's geometry and the multimeter read last. Stored as
// ~/.config/stepatt/ designer.conf.
class DesignerSettings {
public:
    static constexpr int kMaxRecentFiles = 8;

    DesignerSettings();

    QStringList recentFiles() const;
    // `path` goes to the top of the list; the oldest beyond kMaxRecentFiles drops off.
    void addRecentFile(const QString& path);
    void removeRecentFile(const QString& path);
    void clearRecentFiles();

    struct Session {
        design::Design design;                  // as the window showed it
        QString filePath;                       // empty for a design never saved
        design::Design savedDesign;             // as the file holds it, to tell unsaved changes
        matching::MatchingRecord matching;      // of the design as the window showed it
        matching::MatchingRecord savedMatching; // as the file holds it
    };
    void storeSession(const Session& session);
    // The session stored last, if any; when what was stored does not read as a design, no
    // session and why not.
    struct RestoredSession {
        std::optional<Session> session;
        QString problem; // the design file reader's message; empty unless a session was lost
    };
    RestoredSession restoreSession() const;

    QByteArray windowGeometry() const;
    void storeWindowGeometry(const QByteArray& geometry);
    QByteArray windowState() const;
    void storeWindowState(const QByteArray& state);

    // The multimeter read last: sigrok's driver and the port.
    struct MeterConnection {
        QString driver;
        QString port;
    };
    MeterConnection meterConnection() const;
    void storeMeterConnection(const MeterConnection& connection);

private:
    mutable QSettings m_settings;
};

} // namespace stepatt
