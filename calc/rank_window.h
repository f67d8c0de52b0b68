// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace stepatt {

// What a pass of the rank search knows of one entry that keeps its values within a window
// [low, high]: the values kept, and how many of the values seen lay below the window. Between two
// rounds of the pass the window narrows to the values that certainly hold a range of ranks among
// those seen. The kept values are counted into bins of equal width, so that a narrowing reads the
// bins rather than selecting among the values; the values a narrowing leaves outside are dropped
// (and the bins laid anew over the window) once they are many, or the window holds few bins.
class RankWindow {
public:
    // A window over every value.
    RankWindow();
    RankWindow(double low, double high);

    double low() const { return m_low; }
    double high() const { return m_high; }
    // How many values it keeps, some of them perhaps outside the window since its narrowing.
    std::size_t kept() const { return m_kept.size(); }

    // Room for this many values, taken at once rather than as they come.
    void reserve(std::size_t values) { m_kept.reserve(values); }
    // How many values a narrowing may leave outside the window, for each one inside, before it
    // drops them (1 unless told): each drop is a pass over the values.
    void setSlack(double outsidePerInside) { m_slack = outsidePerInside; }
    // Values the tallies kept within the window, and how many they saw below it.
    void takeIn(std::span<const double> kept, std::uint64_t below);
    // Narrows the window as far as the bins allow while it still holds every value of the ranks
    // lowRank to highRank among the values seen (1 the smallest). A rank outside the values the
    // window has kept leaves that side where it is.
    void narrow(double lowRank, double highRank);

    // The values within the window, in any order: the others are dropped.
    std::vector<double>& values();
    // How many of the values seen lie below the window, once values() has dropped the others.
    std::uint64_t below() const { return m_below; }

private:
    // Bins for every this many values, within these limits.
    static constexpr std::size_t kValuesPerBin = 8;
    static constexpr std::size_t kFewestBins = 16;
    static constexpr std::size_t kMostBins = 128;

    void dropOutside();
    void countIntoBins();
    int binOf(double value) const;
    int lastBin() const { return static_cast<int>(m_bins.size()) - 1; }
    int binHolding(double rank) const;
    double edgeBelow(int bin) const;
    double edgeAbove(int bin) const;
    void narrowBySelection(double lowRank, double highRank);

    double m_low;
    double m_high;
    std::vector<double> m_kept; // within the window when kept; some may be outside it since
    std::uint64_t m_below = 0;  // seen below the window and not kept
    double m_slack = 1.0;
    // The kept values by bin, from m_bottom at m_scale bins a unit; the first and the last bins
    // also take what lies beyond. Empty when the kept values span no finite, positive width.
    std::vector<std::uint32_t> m_bins;
    double m_bottom = 0.0;
    double m_scale = 0.0;
};

} // namespace stepatt
