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

    constexpr explicit LazyTable(Fill fill) : fill_(fill) {}

    long double operator[](int index) {
        const auto i = static_cast<std::size_t>(index);
        if (ready_[i].load(std::memory_order_acquire)) {
            return values_[i];
        }
        return fillEntry(i);
    }

private:
    long double fillEntry(std::size_t i) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!ready_[i].load(std::memory_order_relaxed)) {
            values_[i] = fill_(static_cast<int>(i));
            ready_[i].store(true, std::memory_order_release);
        }
        return values_[i];
    }

    Fill fill_;
    std::mutex mutex_;
    std::array<std::atomic<bool>, Size> ready_{};
    std::array<long double, Size> values_{};
};

} // namespace stepatt
