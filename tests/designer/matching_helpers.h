// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design.h"
#include "calc/design/extended_text.h"
#include "tests/calc/matching/matching_fixtures.h"
#include "ui/designer/document/design_document.h"
#include "ui/designer/matching/measured_batch.h"

#include <QSignalSpy>
#include <QString>
#include <vector>

namespace stepatt::test {

// The README's volume control: 10 kΩ in 24 steps of 2 dB, E96, into 47 kΩ, with 1 % parts; a
// short Monte Carlo.
inline design::Design benchDesign() {
    design::Design design;
    design.totalKohm = 10;
    design.law = design::EqualSteps{24, 2};
    design.series = "E96";
    design.loadOhm = 47000;
    design.tolerancePercent = 1;
    design.trials = 1000;
    return design;
}

// `perPart` measured parts of 1 % for every part of the document's design, seeded.
inline std::vector<matching::MeasuredPart> batchFor(const DesignDocument& document, int perPart,
                                                    std::uint64_t seed = 7) {
    return matching::test::measuredBatch(*document.analysis().worked.network, perPart, 0.01L, seed);
}

// The parts as a CSV file of them holds them: nominal,measured,label.
inline QString listText(const std::vector<matching::MeasuredPart>& parts) {
    QString text;
    for (const matching::MeasuredPart& part : parts) {
        text += QString::fromStdString(design::shortestText(part.nominalOhm) + "," +
                                       design::shortestText(part.measuredOhm) + "," + part.label +
                                       "\n");
    }
    return text;
}

// Assigns the batch's parts and waits for the assignment; false when none came in.
inline bool assignAndWait(MeasuredBatch& batch) {
    QSignalSpy arrived(&batch, &MeasuredBatch::assignmentArrived);
    batch.assign();
    return arrived.wait(20000) && batch.currentAssignment() != nullptr;
}

} // namespace stepatt::test
