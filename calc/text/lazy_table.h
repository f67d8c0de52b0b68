// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>

namespace stepatt {

// A table of extended values, each computed by `fill` the first time it is asked for and kept.
// Reads of filled entries take no lock; the first fill of an entry is serialised.
template <std::size_t Size> class LazyTable {
public:
    using Fill = long double (*)(int index);

    constexpr explicit LazyTable(Fill fill) : m_fill(fill) {}

    long double operator[](int index) {
        const auto i = static_cast<std::size_t>(index);
        if (m_ready[i].load(std::memory_order_acquire)) {
            return m_values[i];
        }
        return fillEntry(i);
    }

private:
    long double fillEntry(std::size_t i) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_ready[i].load(std::memory_order_relaxed)) {
            m_values[i] = m_fill(static_cast<int>(i));
            m_ready[i].store(true, std::memory_order_release);
        }
        return m_values[i];
    }

    Fill m_fill;
    std::mutex m_mutex;
    std::array<std::atomic<bool>, Size> m_ready{};
    std::array<long double, Size> m_values{};
};

} // namespace stepatt
