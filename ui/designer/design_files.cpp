// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/design_files.h"

#include "calc/design/design_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <filesystem>

namespace stepatt {

// Reads and writes design files, handing failures back as text for the user. Opening gives either
// the design or the reason it could not be read; saving gives an empty string on success. Designs
// are turned to text and saved through saveTextFile().
OpenedDesign openDesignFile(const QString& path) {
    const std::filesystem::path file(QFile::encodeName(path).toStdString());
    design::DesignOrError result = design::readDesignFile(file);
    if (auto* error = std::get_if<design::DesignFileError>(&result)) {
        return QString::fromStdString(error->message);
    }
    return std::get<design::Design>(std::move(result));
}

QString saveDesignFile(const QString& path, const design::Design& design) {
    return saveTextFile(path, QByteArray::fromStdString(design::designToText(design)));
}

QString saveTextFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    const auto failure = [&path](const QString& reason) {
        return QCoreApplication::translate("stepatt::DesignFiles", "%1 could not be written: %2")
            .arg(path, reason);
    };
    if (!file.open(QIODevice::WriteOnly)) {
        return failure(file.errorString());
    }
    // A short write counts as a failure. The reason is read first, because cancelWriting() sets an
    // error of its own.
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failure(reason);
    }
    // The bytes replace the file at `path` only here; until then an existing file keeps its old
    // content.
    if (!file.commit()) {
        return failure(file.errorString());
    }
    return {};
}

} // namespace stepatt
