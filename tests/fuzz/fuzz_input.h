// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace stepatt::fuzz {

// Reads fixed-size fields from the front of a fuzzer input; missing bytes read as zero.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::uint32_t u32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value |= std::uint32_t(byte()) << (8 * i);
        }
        return value;
    }
    void bytes(void* out, std::size_t count) {
        auto* target = static_cast<std::uint8_t*>(out);
        for (std::size_t i = 0; i < count; ++i) {
            target[i] = byte();
        }
    }
    std::string_view rest() const {
        std::size_t from = m_at < m_size ? m_at : m_size;
        return {reinterpret_cast<const char*>(m_data) + from, m_size - from};
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// The decimal marks every target is tried with: ASCII ones and UTF-8 characters of two, three
// and four bytes (U+066B ARABIC DECIMAL SEPARATOR, U+00B7 MIDDLE DOT, U+2396 DECIMAL SEPARATOR
// KEY SYMBOL, U+1D7D8 MATHEMATICAL DOUBLE-STRUCK DIGIT ZERO).
inline std::string_view decimalMarkFor(std::uint8_t selector) {
    static constexpr std::string_view marks[] = {
        ".", ",", "\xd9\xab", "\xc2\xb7", "\xe2\x8e\x96", "\xf0\x9d\x9f\x98"};
    return marks[selector % 6];
}

// Ends the run as a crash, so the fuzzer keeps the input that showed the problem.
[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "\nCHECK FAILED: %s\n", what.c_str());
    std::abort();
}

inline std::string printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 32 && c < 127 && c != '\\') {
            out += char(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    return "\"" + out + "\"";
}

} // namespace stepatt::fuzz
