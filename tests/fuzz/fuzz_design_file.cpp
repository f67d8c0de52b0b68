// SPDX-License-Identifier: GPL-3.0-or-later
// The design file's reader on any text: it either refuses the text with a short, printable,
// one-line message, or gives a design within every limit that saves and opens again as the
// same design, to the last bit.
#include "calc/design/design_check.h"
#include "calc/design/design_file.h"
#include "fuzz_input.h"

#include <string>
#include <variant>

using namespace stepatt::design;
using stepatt::fuzz::fail;
using stepatt::fuzz::printable;

namespace {

// Longest message: a path of five steps, each a key cut to 40 bytes, in a sentence.
constexpr std::size_t kMaxMessageBytes = 1024;

// Well-formed UTF-8 with no control character (C0, DEL, C1): what a message box or a terminal
// shows as it is.
bool isPrintableText(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = byte(i);
        if (lead < 0x20 || lead == 0x7F) {
            return false;
        }
        if (lead == 0xC2 && i + 1 < text.size() && byte(i + 1) < 0xA0) {
            return false;
        }
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The second byte's range shuts out overlong forms, surrogates and values past U+10FFFF.
        std::size_t length = 2;
        unsigned char low = 0x80, high = 0xBF;
        if (lead < 0xC2 || lead > 0xF4) {
            return false;
        }
        if (lead >= 0xE0) {
            length = lead >= 0xF0 ? 4 : 3;
        }
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        } else if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
        if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) {
            return false;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

void checkRefusal(const DesignFileError& error, std::string_view text) {
    if (error.message.empty()) {
        fail("empty message for " + printable(text.substr(0, 200)));
    }
    if (error.message.size() > kMaxMessageBytes || !isPrintableText(error.message)) {
        fail("unreadable message " + printable(error.message.substr(0, 300)));
    }
}

void checkDesignRead(const Design& design, std::string_view text) {
    if (auto problem = checkDesign(design)) {
        fail("accepted a design outside the limits (" + problem->message + ") from " +
             printable(text.substr(0, 200)));
    }
    const std::string saved = designToText(design);
    const DesignOrError again = designFromText(saved);
    if (const auto* error = std::get_if<DesignFileError>(&again)) {
        fail("a saved design does not open: " + error->message + " in " + printable(saved));
    }
    // Equal values, and the same text again: the same bits, the sign of zero included.
    const Design& reopened = std::get<Design>(again);
    if (!(reopened == design) || designToText(reopened) != saved) {
        fail("a saved design opens as another: " + printable(saved));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const DesignOrError result = designFromText(text);
    if (const auto* error = std::get_if<DesignFileError>(&result)) {
        checkRefusal(*error, text);
    } else {
        checkDesignRead(std::get<Design>(result), text);
    }
    return 0;
}
