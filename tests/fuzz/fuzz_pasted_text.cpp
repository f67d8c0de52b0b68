// SPDX-License-Identifier: GPL-3.0-or-later
// Text pasted into a spin edit, any UTF-8 bytes: what comes in is the text up to its trailing
// line breaks, exactly; what went is only line breaks; nothing more goes the second time.
#include "fuzz_input.h"
#include "ui/pasted_text.h"

#include <string>

using stepatt::fuzz::fail;
using stepatt::fuzz::printable;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const QString pasted = QString::fromUtf8(input.data(), static_cast<qsizetype>(input.size()));
    const QString kept = stepatt::withoutTrailingLineBreaks(pasted);
    const auto where = [&] { return " for " + printable(input); };

    if (!pasted.startsWith(kept)) {
        fail("not the start of the pasted text" + where());
    }
    for (qsizetype i = kept.size(); i < pasted.size(); ++i) {
        if (pasted[i] != QLatin1Char('\n') && pasted[i] != QLatin1Char('\r')) {
            fail("more than line breaks went" + where());
        }
    }
    if (kept.endsWith(QLatin1Char('\n')) || kept.endsWith(QLatin1Char('\r'))) {
        fail("a line break is left at the end" + where());
    }
    if (stepatt::withoutTrailingLineBreaks(kept) != kept) {
        fail("a second pass takes more" + where());
    }
    return 0;
}
