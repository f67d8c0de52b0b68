// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/document/designer_settings.h"

#include "calc/matching/matching_file.h"
#include "ui/file_names.h"

namespace stepatt {

namespace {

// Turns the designer's state into entries of one QSettings store and back. Designs go through the
// design file's text form and file paths through storedPath() and pathOf(), so a change to how an
// entry is written has to be matched where it is read. A session is spread over three keys; on
// reading, the current design decides whether there is a session at all, and the other two
// complete it.
const QString kRecentFiles = QStringLiteral("recentFiles");
const QString kDesign = QStringLiteral("session/design");
const QString kFilePath = QStringLiteral("session/filePath");
const QString kSavedDesign = QStringLiteral("session/savedDesign");
const QString kGeometry = QStringLiteral("window/geometry");
const QString kMeterDriver = QStringLiteral("meter/driver");
const QString kMeterPort = QStringLiteral("meter/port");
const QString kState = QStringLiteral("window/state");

// Stored as the design file's text, with the matching, so that the settings keep every decimal
// to the last bit.
matching::MatchedDesignOrError designOf(const QVariant& stored) {
    return matching::matchedDesignFromText(stored.toString().toStdString());
}

QString textOf(const design::Design& design, const matching::MatchingRecord& record) {
    return QString::fromStdString(matching::matchedDesignToText({design, record}));
}

// A path as the settings keep it: as text, or as its bytes where it has bytes outside UTF-8,
// which the settings file's text would turn into U+FFFD.
QVariant storedPath(const QString& path) {
    // The variant's type is the mark that pathOf() goes by: a byte array for raw bytes, a string
    // for text.
    return hasBytesOutsideUtf8(path) ? QVariant(fileNameBytes(path)) : QVariant(path);
}

QString pathOf(const QVariant& stored) {
    // Whatever is not a byte array is read as text, so a missing entry gives an empty path.
    return stored.typeId() == QMetaType::QByteArray ? fileNameFromBytes(stored.toByteArray())
                                                    : stored.toString();
}

void storeRecentFiles(QSettings& settings, const QStringList& files) {
    QVariantList stored;
    for (const QString& file : files) {
        stored << storedPath(file);
    }
    settings.setValue(kRecentFiles, stored);
}

} // namespace

DesignerSettings::DesignerSettings()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("stepatt"),
                 QStringLiteral("designer")) {}

QStringList DesignerSettings::recentFiles() const {
    QStringList files;
    for (const QVariant& stored : m_settings.value(kRecentFiles).toList()) {
        files << pathOf(stored);
    }
    return files;
}

void DesignerSettings::addRecentFile(const QString& path) {
    QStringList files = recentFiles();
    // Taking the path out first keeps it in the list once: adding C to A, B, C gives C, A, B.
    // Paths match by their exact text.
    files.removeAll(path);
    files.prepend(path);
    // With 8 files kept, a ninth makes 9 and the last goes; the loop also shortens a longer list
    // found in the settings.
    while (files.size() > kMaxRecentFiles) {
        files.removeLast();
    }
    storeRecentFiles(m_settings, files);
}

void DesignerSettings::removeRecentFile(const QString& path) {
    QStringList files = recentFiles();
    files.removeAll(path);
    storeRecentFiles(m_settings, files);
}

void DesignerSettings::clearRecentFiles() {
    m_settings.remove(kRecentFiles);
}

void DesignerSettings::storeSession(const Session& session) {
    m_settings.setValue(kDesign, textOf(session.design, session.matching));
    m_settings.setValue(kFilePath, storedPath(session.filePath));
    m_settings.setValue(kSavedDesign, textOf(session.savedDesign, session.savedMatching));
}

DesignerSettings::RestoredSession DesignerSettings::restoreSession() const {
    const QVariant stored = m_settings.value(kDesign);
    // Nothing stored under the key is no failure: both the session and the problem stay empty.
    if (!stored.isValid()) {
        return {};
    }
    matching::MatchedDesignOrError read = designOf(stored);
    if (const auto* error = std::get_if<design::DesignFileError>(&read)) {
        return {std::nullopt, QString::fromStdString(error->message)};
    }
    const auto& current = std::get<matching::MatchedDesign>(read);
    // Filled by position, in the order of Session's fields. The saved design and matching start as
    // copies of the current ones and are replaced below if the saved entry can be read.
    Session session{current.design, pathOf(m_settings.value(kFilePath)), current.design,
                    current.matching, current.matching};
    // An error here is not reported: the session is still restored, with the current design
    // standing as the saved one.
    const matching::MatchedDesignOrError saved = designOf(m_settings.value(kSavedDesign));
    if (const auto* file = std::get_if<matching::MatchedDesign>(&saved)) {
        session.savedDesign = file->design;
        session.savedMatching = file->matching;
    }
    return {std::move(session), {}};
}

DesignerSettings::MeterConnection DesignerSettings::meterConnection() const {
    // Keys never stored read as empty strings.
    return {m_settings.value(kMeterDriver).toString(), m_settings.value(kMeterPort).toString()};
}

void DesignerSettings::storeMeterConnection(const MeterConnection& connection) {
    m_settings.setValue(kMeterDriver, connection.driver);
    m_settings.setValue(kMeterPort, connection.port);
}

QByteArray DesignerSettings::windowGeometry() const {
    return m_settings.value(kGeometry).toByteArray();
}

void DesignerSettings::storeWindowGeometry(const QByteArray& geometry) {
    m_settings.setValue(kGeometry, geometry);
}

QByteArray DesignerSettings::windowState() const {
    return m_settings.value(kState).toByteArray();
}

void DesignerSettings::storeWindowState(const QByteArray& state) {
    m_settings.setValue(kState, state);
}

} // namespace stepatt
