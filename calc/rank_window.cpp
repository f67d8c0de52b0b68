// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/rank_window.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stepatt {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Steps of one ulp that an edge between two bins may take to fall on the side it must.
constexpr int kEdgeSteps = 64;

} // namespace

RankWindow::RankWindow() : RankWindow(-kInfinity, kInfinity) {}

RankWindow::RankWindow(double low, double high) : m_low(low), m_high(high) {}

void RankWindow::takeIn(std::span<const double> kept, std::uint64_t below) {
    m_below += below;
    const std::size_t from = m_kept.size();
    if (m_kept.capacity() < from + kept.size()) {
        m_kept.reserve(from + kept.size() + (from + kept.size()) / 16); // little more than it holds
    }
    m_kept.insert(m_kept.end(), kept.begin(), kept.end());
    if (!m_bins.empty()) {
        for (std::size_t i = from; i < m_kept.size(); ++i) {
            ++m_bins[static_cast<std::size_t>(binOf(m_kept[i]))];
        }
    }
}

// Monotone in the value, as every step is; what lies beyond the bins falls into the first or
// the last.
int RankWindow::binOf(double value) const {
    const double place =
        std::clamp((value - m_bottom) * m_scale, 0.0, static_cast<double>(lastBin()));
    return static_cast<int>(place);
}

// The bin that holds the value of `rank` among the values seen.
int RankWindow::binHolding(double rank) const {
    auto below = static_cast<double>(m_below);
    int bin = 0;
    while (bin < lastBin() && below + m_bins[static_cast<std::size_t>(bin)] < rank) {
        below += m_bins[static_cast<std::size_t>(bin)];
        ++bin;
    }
    return bin;
}

// A value whose bin is below `bin`: every value of that bin and above is larger.
double RankWindow::edgeBelow(int bin) const {
    double edge = m_bottom + bin / m_scale;
    for (int step = 0; step < kEdgeSteps && binOf(edge) >= bin; ++step) {
        edge = std::nextafter(edge, -kInfinity);
    }
    return binOf(edge) < bin ? edge : m_low;
}

// A value whose bin is above `bin`: every value of that bin and below is smaller.
double RankWindow::edgeAbove(int bin) const {
    double edge = m_bottom + (bin + 1) / m_scale;
    for (int step = 0; step < kEdgeSteps && binOf(edge) <= bin; ++step) {
        edge = std::nextafter(edge, kInfinity);
    }
    return binOf(edge) > bin ? edge : m_high;
}

void RankWindow::narrow(double lowRank, double highRank) {
    const auto below = static_cast<double>(m_below);
    const auto seen = below + static_cast<double>(m_kept.size());
    const bool narrowLow = lowRank > below && lowRank <= seen;
    const bool narrowHigh = highRank > below && highRank < seen;
    if (!narrowLow && !narrowHigh) {
        return;
    }
    if (m_bins.empty()) {
        countIntoBins();
    }
    if (m_bins.empty()) {
        narrowBySelection(narrowLow ? lowRank : below + 1, narrowHigh ? highRank : seen);
        return;
    }
    const int lowBin = narrowLow ? binHolding(lowRank) : 0;
    const int highBin = narrowHigh ? binHolding(highRank) : lastBin();
    // Never upside down: the values dropped above an earlier window must stay above this one.
    if (lowBin > 0) {
        m_low = std::min(std::max(m_low, edgeBelow(lowBin)), m_high);
    }
    if (highBin < lastBin()) {
        m_high = std::max(std::min(m_high, edgeAbove(highBin)), m_low);
    }
    std::uint64_t inside = 0;
    for (int bin = lowBin; bin <= highBin; ++bin) {
        inside += m_bins[static_cast<std::size_t>(bin)];
    }
    // Anew over the narrower window, without the values now outside it, when it holds too few
    // of the bins or too few of the values kept.
    const auto outside = static_cast<double>(m_kept.size() - inside);
    if (2 * (highBin - lowBin + 1) <= lastBin() ||
        outside > m_slack * static_cast<double>(inside)) {
        countIntoBins();
    }
}

// The kept values lie so close together (or so far apart) that bins of equal width cannot
// part them: the ranks are selected among them.
void RankWindow::narrowBySelection(double lowRank, double highRank) {
    const auto lowAt = m_kept.begin() + static_cast<std::ptrdiff_t>(lowRank - m_below - 1);
    std::nth_element(m_kept.begin(), lowAt, m_kept.end());
    m_low = std::max(m_low, *lowAt);
    const auto highAt = m_kept.begin() + static_cast<std::ptrdiff_t>(highRank - m_below - 1);
    std::nth_element(lowAt, highAt, m_kept.end());
    m_high = std::max(std::min(m_high, *highAt), m_low);
    dropOutside();
}

// The values outside the window dropped, those below counted; the bins laid anew over the
// window, or over the values where it is open. One pass over the values when it is closed.
void RankWindow::countIntoBins() {
    const bool open = !std::isfinite(m_low) || !std::isfinite(m_high);
    const bool everyValue = m_low == -kInfinity && m_high == kInfinity;
    if (open && !everyValue) {
        dropOutside();
    }
    m_bins.clear();
    if (m_kept.empty()) {
        return;
    }
    double bottom = m_low;
    double top = m_high;
    if (open) {
        const auto [smallest, largest] = std::minmax_element(m_kept.begin(), m_kept.end());
        bottom = std::isfinite(bottom) ? bottom : *smallest;
        top = std::isfinite(top) ? top : *largest;
    }
    const std::size_t bins = std::clamp(m_kept.size() / kValuesPerBin, kFewestBins, kMostBins);
    const double scale = static_cast<double>(bins) / (top - bottom);
    if (!(std::isfinite(scale) && scale > 0)) {
        dropOutside();
        return;
    }
    m_bottom = bottom;
    m_scale = scale;
    m_bins.assign(bins, 0);
    std::size_t out = 0;
    std::uint64_t below = 0;
    for (const double v : m_kept) {
        const bool inside = v >= m_low && v <= m_high;
        below += v < m_low ? 1 : 0;
        m_kept[out] = v;
        out += inside ? 1 : 0;
        m_bins[static_cast<std::size_t>(binOf(v))] += inside ? 1 : 0;
    }
    m_kept.resize(out);
    m_below += below;
}

void RankWindow::dropOutside() {
    std::size_t out = 0;
    std::uint64_t below = 0;
    for (const double v : m_kept) {
        below += v < m_low ? 1 : 0;
        m_kept[out] = v;
        out += static_cast<std::size_t>(v >= m_low) & static_cast<std::size_t>(v <= m_high);
    }
    m_kept.resize(out);
    m_below += below;
}

std::vector<double>& RankWindow::values() {
    dropOutside();
    m_bins.clear();
    return m_kept;
}

} // namespace stepatt
