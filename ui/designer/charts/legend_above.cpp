// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/charts/legend_above.h"

#include <qcustomplot.h>

namespace stepatt {

namespace {

// Regroups the plot's layout so that the legend sits in a nested three-column row above the axis
// rectangle, between two empty elements that share the spare width equally and so centre it.
constexpr int kLegendColumnSpacing = 16;
// QCustomPlot accepts only positive stretch factors, hence a tiny one instead of 0.
constexpr double kLeastStretch = 0.001; // a layout element kept at its least size
constexpr int kLegendMargin = 4;

} // namespace

void placeLegendAbove(QCustomPlot& plot) {
    QCPLegend& legend = *plot.legend;
    legend.setVisible(true);
    // Releases the legend without deleting it, so the new row can take it over.
    plot.axisRect()->insetLayout()->take(&legend);
    auto* row = new QCPLayoutGrid;
    plot.plotLayout()->insertRow(0);
    plot.plotLayout()->addElement(0, 0, row);
    plot.plotLayout()->setRowStretchFactor(0, kLeastStretch);
    plot.plotLayout()->setRowSpacing(0);
    row->addElement(0, 0, new QCPLayoutElement(&plot));
    row->addElement(0, 1, &legend);
    row->addElement(0, 2, new QCPLayoutElement(&plot));
    row->setColumnStretchFactor(1, kLeastStretch);
    row->setColumnSpacing(0);
    legend.setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend.setColumnSpacing(kLegendColumnSpacing);
    legend.setMargins(QMargins(kLegendMargin, kLegendMargin, kLegendMargin, 0));
}

} // namespace stepatt
