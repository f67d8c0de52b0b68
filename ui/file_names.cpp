// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/file_names.h"

#include "calc/text/utf8_text.h"

#include <algorithm>
#include <string_view>

namespace stepatt {

namespace {

// Converts file names between the system's bytes and QString, and makes text fit to show.
// fileNameFromBytes stores a byte that does not decode as this base plus its value, fileNameBytes
// subtracts the base again, and shownText spells such units out in hexadecimal.
constexpr char16_t kEscapedByteBase = 0xDC00;
// The range starts at byte 0x80 because a lower byte is a complete UTF-8 character by itself.
constexpr char16_t kFirstEscapedByte = 0xDC80;
constexpr char16_t kLastEscapedByte = 0xDCFF;

bool isEscapedByte(QChar c) {
    return c.unicode() >= kFirstEscapedByte && c.unicode() <= kLastEscapedByte;
}

bool isControl(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

} // namespace

QString fileNameFromBytes(QByteArrayView bytes) {
    QString name;
    name.reserve(bytes.size());
    std::string_view rest(bytes.data(), static_cast<std::size_t>(bytes.size()));
    while (!rest.empty()) {
        if (const std::optional<Utf8Character> character = firstUtf8Character(rest)) {
            name += QString::fromUcs4(&character->code, 1);
            rest.remove_prefix(character->bytes);
        } else {
            // Through unsigned char, since plain char may be signed: byte 0xE9 must give U+DCE9,
            // while -23 would give 0xDBE9.
            name += QChar(
                static_cast<char16_t>(kEscapedByteBase + static_cast<unsigned char>(rest[0])));
            // Skips just this byte and tries again at the next, so 41 E9 42 becomes "A", U+DCE9,
            // "B".
            rest.remove_prefix(1);
        }
    }
    return name;
}

QByteArray fileNameBytes(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype start = 0; // of the run of characters not yet encoded
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (isEscapedByte(name[i])) {
            // Encodes the pending run in one piece, which keeps surrogate pairs together. The run
            // is empty when two escaped bytes are adjacent.
            bytes += QStringView(name).mid(start, i - start).toUtf8();
            bytes += static_cast<char>(name[i].unicode() - kEscapedByteBase);
            start = i + 1;
        }
    }
    bytes += QStringView(name).mid(start).toUtf8();
    return bytes;
}

bool hasBytesOutsideUtf8(const QString& name) {
    return std::any_of(name.begin(), name.end(), isEscapedByte);
}

QString shownText(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (isEscapedByte(c)) {
            shown += QStringLiteral("\\x%1").arg(c.unicode() - kEscapedByteBase, 2, 16,
                                                 QLatin1Char('0'));
        } else if (isControl(c.unicode())) {
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            shown += c;
        }
    }
    return shown;
}

} // namespace stepatt
