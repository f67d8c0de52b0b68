// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace stepatt {

class MeasuredBatch;
struct MadeAssignment;

// What an assignment gives, in two sentences: the worst mismatch between the channels with the
// measured parts as assigned (and with the sorted pairing the search started from), beside the
// Monte Carlo's worst channel match of random parts of the tolerance, `randomMatchDb` (none:
// not known), with the gain in dB and as a ratio; then the worst deviation from the targets,
// the spares and the parts set aside.
QString assignmentSummary(const MadeAssignment& made, std::optional<long double> randomMatchDb,
                          const QLocale& locale);

// The list against the design: how many parts are measured and how many the channels need,
// how many are set aside or of values the design does not use (spares).
QString measuredListCaption(const MeasuredBatch& batch);

} // namespace stepatt
