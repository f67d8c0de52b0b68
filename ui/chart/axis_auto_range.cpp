// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/chart/axis_auto_range.h"

#include <algorithm>
#include <cmath>

namespace stepatt {

namespace {

// Half the width given to a linear axis whose values are all equal, at least 1.
double zeroWidthHalfSpan(double value) {
    // A thousandth of the magnitude: equal values of 5000 get 5, so the axis runs from 4995 to
    // 5005. The floor of 1 keeps the range from collapsing at 0.
    return std::max(1.0, std::abs(value) * 1e-3);
}

constexpr double kLogarithmicZeroWidthFactor = 10;
constexpr double kLogarithmicEmptyUpper = 1000;

// Widens [lower, upper] so that `lowerRoom` and `upperRoom` pixels are left at its ends.
QCPRange withRoom(double lower, double upper, double lowerRoom, double upperRoom, double length) {
    const double inner = length - lowerRoom - upperRoom;
    // With less than a pixel left for the values, the scale below would explode, divide by zero or
    // turn negative, so the room is dropped.
    if (inner < 1) {
        return QCPRange(lower, upper);
    }
    // For 0 to 10 on 120 pixels with 10 at each end, 100 remain, a pixel is worth 0.1 and the
    // range becomes -1 to 11.
    const double perPixel = (upper - lower) / inner;
    return QCPRange(lower - lowerRoom * perPixel, upper + upperRoom * perPixel);
}

} // namespace

void ValueSpan::include(double value) {
    // A NaN or infinity would spoil the limits for good.
    if (!std::isfinite(value)) {
        return;
    }
    if (empty) {
        minimum = maximum = value;
        empty = false;
    } else {
        minimum = std::min(minimum, value);
        maximum = std::max(maximum, value);
    }
    if (value > 0) {
        maximumPositive = anyPositive ? std::max(maximumPositive, value) : value;
        anyPositive = true;
    }
}

QCPRange linearAutoRange(const ValueSpan& span, double room, double length) {
    if (span.empty) {
        return QCPRange(-1, 1);
    }
    if (span.minimum == span.maximum) {
        const double half = zeroWidthHalfSpan(span.minimum);
        return QCPRange(span.minimum - half, span.maximum + half);
    }
    return withRoom(span.minimum, span.maximum, room, room, length);
}

QCPRange logarithmicAutoRange(const ValueSpan& span, double room, double length) {
    if (!span.anyPositive) {
        return QCPRange(1, kLogarithmicEmptyUpper);
    }
    if (span.minimum <= 0) {
        // The axis starts at 1, so a largest value of 1 or less would leave an empty or reversed
        // range; 10 then takes its place.
        const double upper =
            span.maximumPositive > 1 ? span.maximumPositive : kLogarithmicZeroWidthFactor;
        // Exponent 0 without room keeps the lower end at exactly 1.
        const QCPRange exponents = withRoom(0, std::log10(upper), 0, room, length);
        return QCPRange(1, std::pow(10.0, exponents.upper));
    }
    if (span.minimum == span.maximum) {
        return QCPRange(span.minimum / kLogarithmicZeroWidthFactor,
                        span.maximum * kLogarithmicZeroWidthFactor);
    }
    // Pixels are proportional to the exponent here, so the room is added to the logarithms and the
    // result raised back.
    const QCPRange exponents =
        withRoom(std::log10(span.minimum), std::log10(span.maximum), room, room, length);
    return QCPRange(std::pow(10.0, exponents.lower), std::pow(10.0, exponents.upper));
}

} // namespace stepatt
