// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QWidget;

namespace stepatt::bench {

// Ends the process once `memo` and `chart` have both been painted, `chart` with `chartReady`
// true at that paint (when given): writes one line to the standard output, for the harness
// that started the process and waits for it, and exits at once, without tearing anything down.
void exitAtFirstPaint(QWidget* memo, QWidget* chart, std::function<bool()> chartReady = {});

} // namespace stepatt::bench
