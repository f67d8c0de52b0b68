// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/first_paint_exit.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <unistd.h>
#include <utility>

namespace stepatt::bench {

namespace {

// Watches two widgets through a Qt event filter and ends the process after both have been painted.
// Each paint passes eventFilter, which sets one flag per widget and, with both set, queues a
// single exit call on the event loop. The watcher must be installed before the first paints, and a
// loop must run to deliver the exit.
class FirstPaintWatcher : public QObject {
public:
    FirstPaintWatcher(QWidget* memo, QWidget* chart, std::function<bool()> chartReady)
        : QObject(memo), m_memo(memo), m_chart(chart), m_chartReady(std::move(chartReady)) {
        memo->installEventFilter(this);
        chart->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) {
            return false;
        }
        if (watched == m_memo) {
            m_memoPainted = true;
        } else if (watched == m_chart && (!m_chartReady || m_chartReady())) {
            m_chartPainted = true;
        }
        if (m_memoPainted && m_chartPainted && !m_exiting) {
            m_exiting = true;
            // After the paint that is being delivered, and the rest of this repaint.
            QMetaObject::invokeMethod(
                this,
                [] {
                    // _exit flushes no stdio buffers, so the line goes out through the unbuffered
                    // write.
                    const char line = '\n';
                    [[maybe_unused]] const auto written = ::write(STDOUT_FILENO, &line, 1);
                    ::_exit(0);
                },
                Qt::QueuedConnection);
        }
        // False lets the paint go on to the widget.
        return false;
    }

private:
    QWidget* m_memo;
    QWidget* m_chart;
    std::function<bool()> m_chartReady;
    bool m_memoPainted = false;
    bool m_chartPainted = false;
    bool m_exiting = false;
};

} // namespace

void exitAtFirstPaint(QWidget* memo, QWidget* chart, std::function<bool()> chartReady) {
    // The memo is the QObject parent and so owns the watcher.
    new FirstPaintWatcher(memo, chart, std::move(chartReady));
}

} // namespace stepatt::bench
