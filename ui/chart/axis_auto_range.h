// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qcustomplot.h>

namespace stepatt {

// The values an axis has to show; non-finite values are left out.
struct ValueSpan {
    bool empty = true;
    double minimum = 0;
    double maximum = 0;
    bool anyPositive = false;
    double maximumPositive = 0;

    void include(double value);
};

// The automatic range of a linear axis over `span`, leaving `room` pixels at both ends of an axis
// `length` pixels long. A zero-width span is centred; an empty one gives a range around 0.
QCPRange linearAutoRange(const ValueSpan& span, double room, double length);

// The automatic range of a logarithmic axis. It starts at 1 when the smallest value is 0 or below
// (the room then only at the top); without any positive value it is a fixed range from 1.
QCPRange logarithmicAutoRange(const ValueSpan& span, double room, double length);

} // namespace stepatt
