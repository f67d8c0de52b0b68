// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace stepatt {

// File names as the system gives them: bytes, mostly UTF-8 but not always. A QString holds such
// a name with every byte kept: well-formed UTF-8 as its characters, any other byte b as the lone
// surrogate U+DC00 + b, which no UTF-8 text decodes to, so that the name goes back to the same
// bytes. Qt's own conversion would put U+FFFD in their place and lose the file.
QString fileNameFromBytes(QByteArrayView bytes);
QByteArray fileNameBytes(const QString& name);

// True when the name has a byte that is not UTF-8, which only its bytes keep.
bool hasBytesOutsideUtf8(const QString& name);

// A text as a message or a title shows it, safe in a window and on a terminal: control
// characters (C0, DEL, C1) as "\u001b", a byte of a file name that is not UTF-8 as "\xff".
QString shownText(const QString& text);

} // namespace stepatt
