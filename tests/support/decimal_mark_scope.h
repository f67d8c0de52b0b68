// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/text/decimal_mark.h"

#include <string>
#include <string_view>

namespace stepatt::test {

// Sets the program's decimal mark, the one the window reads from the locale, for as long as it
// lives, and puts back the one before, so that no test leaves its mark to the next.
class DecimalMarkScope {
public:
    explicit DecimalMarkScope(std::string_view mark) : m_previous(DecimalMark()) {
        setDecimalMark(mark);
    }
    ~DecimalMarkScope() { setDecimalMark(m_previous); }
    DecimalMarkScope(const DecimalMarkScope&) = delete;
    DecimalMarkScope& operator=(const DecimalMarkScope&) = delete;

    // Changes the mark within the scope, as the system's settings would.
    void change(std::string_view mark) { setDecimalMark(mark); }

private:
    std::string m_previous;
};

} // namespace stepatt::test
