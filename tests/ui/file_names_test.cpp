// SPDX-License-Identifier: GPL-3.0-or-later
// File names as the system gives them, kept to the byte in a QString, and shown safely.
#include "ui/file_names.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace stepatt {
namespace {

// Takes file names from bytes to a QString, back to bytes and on to the text shown to the user.
// Each row of the table is one Name, and a single parameterised test runs it. The text made by
// fileNameFromBytes is what the other functions are then given, so a fault in that first step can
// also fail the later checks.
struct Name {
    const char* what;
    std::string bytes;
    QString text;  // as fileNameFromBytes holds it
    QString shown; // as shownText shows it
};

// GoogleTest finds this through the namespace of Name, so it must stay beside the struct; failures
// then name the row instead of dumping its bytes.
void PrintTo(const Name& name, std::ostream* out) {
    *out << name.what;
}

QString escaped(std::initializer_list<char16_t> units) {
    QString text;
    for (const char16_t unit : units) {
        text += QChar(unit);
    }
    return text;
}

class FileName : public ::testing::TestWithParam<Name> {};

TEST_P(FileName, GoesBackToItsBytes) {
    const Name& name = GetParam();
    const QString text =
        fileNameFromBytes(QByteArrayView(name.bytes.data(), qsizetype(name.bytes.size())));
    EXPECT_EQ(text, name.text);
    EXPECT_EQ(fileNameBytes(text).toStdString(), name.bytes);
    EXPECT_EQ(shownText(text), name.shown);
    // fromUtf8 puts U+FFFD for bytes it cannot decode, so the two texts differ just when such
    // bytes were there. A name that really contains U+FFFD is equal on both sides and must give
    // false.
    EXPECT_EQ(hasBytesOutsideUtf8(text),
              name.text != QString::fromUtf8(name.bytes.data(), qsizetype(name.bytes.size())));
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileName,
    ::testing::Values(
        Name{"plain", "/tmp/d.stepatt", "/tmp/d.stepatt", "/tmp/d.stepatt"},
        Name{"accents and a symbol", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac.stepatt",
             QString::fromUtf8("\xc3\xa9t\xc3\xa9 \xe2\x82\xac.stepatt"),
             QString::fromUtf8("\xc3\xa9t\xc3\xa9 \xe2\x82\xac.stepatt")},
        Name{"outside the basic plane", "\xf0\x9f\x8e\x9a", QString::fromUtf8("\xf0\x9f\x8e\x9a"),
             QString::fromUtf8("\xf0\x9f\x8e\x9a")},
        Name{"bytes outside UTF-8", "bad\xff\xfe.stepatt",
             "bad" + escaped({0xDCFF, 0xDCFE}) + ".stepatt", "bad\\xff\\xfe.stepatt"},
        Name{"a sequence cut short", "a\xe2\x82", "a" + escaped({0xDCE2, 0xDC82}), "a\\xe2\\x82"},
        Name{"an overlong form", "\xc0\xaf", escaped({0xDCC0, 0xDCAF}), "\\xc0\\xaf"},
        Name{"an encoded surrogate", "\xed\xa0\x80", escaped({0xDCED, 0xDCA0, 0xDC80}),
             "\\xed\\xa0\\x80"},
        Name{"a replacement character of its own", "\xef\xbf\xbd", QString(QChar(0xFFFD)),
             QString(QChar(0xFFFD))},
        Name{"terminal controls", "bad\x1b]0;X\x07\xc2\x9b.stepatt",
             QString::fromUtf8("bad\x1b]0;X\x07\xc2\x9b.stepatt"),
             "bad\\u001b]0;X\\u0007\\u009b.stepatt"},
        Name{"delete", "a\x7f", "a\x7f", "a\\u007f"}));

} // namespace
} // namespace stepatt
