// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design.h"
#include "calc/matching/matching_file.h"

#include <QString>
#include <variant>

namespace stepatt {

// What opening a design file gives: the design with its matching, or one message naming what
// is wrong and where.
using OpenedDesign = std::variant<matching::MatchedDesign, QString>;

// Reads the design file at `path` with the design file's reader, its matching too; nothing is
// half read.
OpenedDesign openDesignFile(const QString& path);

// Writes `design` with its matching to `path` with replaceFileContent(), so that the file is
// either the old one or the whole new one, never a damaged mix, on a full disk too; a design
// whose file would not open again (savableDesignText()) is not written at all. Returns an empty
// text on success, else the path and why it failed ("... could not be written: No space left on
// device", "... was not saved: the file would be ...").
QString saveDesignFile(const QString& path, const matching::MatchedDesign& design);

// Writes `bytes` to `path` the same way; for exports.
QString saveTextFile(const QString& path, const QByteArray& bytes);

} // namespace stepatt
