// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/files/design_files.h"

#include "calc/design/design_file.h"
#include "ui/designer/files/file_replacement.h"
#include "ui/file_names.h"

#include <QCoreApplication>
#include <QFile>
#include <filesystem>

namespace stepatt {

// Moves designs and export texts between memory and disk, turning each failure into a message for
// the user. Both savers end in replaceFileContent(), and paths go through fileNameBytes() for the
// system and shownText() for messages.
OpenedDesign openDesignFile(const QString& path) {
    const std::filesystem::path file(fileNameBytes(path).toStdString());
    matching::MatchedDesignOrError result = matching::readMatchedDesignFile(file);
    if (auto* error = std::get_if<design::DesignFileError>(&result)) {
        return QString::fromStdString(error->message);
    }
    return std::get<matching::MatchedDesign>(std::move(result));
}

QString saveDesignFile(const QString& path, const matching::MatchedDesign& design) {
    // The text is made before the file is touched, so a refused design leaves the old file as it
    // was.
    matching::SavedTextOrError text = matching::savableDesignText(design);
    if (const auto* refused = std::get_if<design::DesignFileError>(&text)) {
        return QCoreApplication::translate("stepatt::DesignFiles", "%1 was not saved: %2")
            .arg(shownText(path), QString::fromStdString(refused->message));
    }
    return saveTextFile(path, QByteArray::fromStdString(std::get<std::string>(text)));
}

QString saveTextFile(const QString& path, const QByteArray& bytes) {
    const std::string reason = replaceFileContent(
        fileNameBytes(path).toStdString(),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (reason.empty()) {
        return {};
    }
    // Both values go into one arg() call, which fills the places in a single pass: a file named
    // "a%2.csv" keeps its "%2" instead of having the reason put there.
    return QCoreApplication::translate("stepatt::DesignFiles", "%1 could not be written: %2")
        .arg(shownText(path), QString::fromStdString(reason));
}

} // namespace stepatt
