// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <random>
#include <vector>

class QWidget;

namespace stepatt {
class TForm1;
}

namespace stepatt::test {

// Random user actions on the main window, as mouse, keyboard and clipboard events: typing and
// pasting into the spin edits, steps and auto-repeat, the scroll bar's keys, arrows, track,
// thumb and wheel, the series buttons, the splitter, docking the chart panel out and back,
// zooming and scrolling the chart, resizing the window and moving the focus.
class SoakActions {
public:
    SoakActions(TForm1& form, unsigned seed);

    // Performs one action drawn at random and says what it was.
    QString performOne();

private:
    struct Action {
        int weight;
        std::function<QString()> perform;
    };

    QString typeIntoSpinEdit();
    QString pasteIntoSpinEdit();
    QString stepSpinEdit();
    QString holdSpinButton();
    QString scrollBarKey();
    QString scrollBarClick();
    QString dragScrollBarThumb();
    QString scrollBarWheel();
    QString chooseSeries();
    QString dragSplitter();
    QString dockOrUndock();
    QString dragChart();
    QString wheelChart();
    QString resizeWindow();
    QString moveFocus();

    int uniform(int low, int high);
    bool chance(int percent) { return uniform(1, 100) <= percent; }
    QString randomText(const QString& alphabet, int maxLength);

    TForm1& m_form;
    std::mt19937 m_random;
    std::vector<Action> m_actions;
    int m_totalWeight = 0;
};

} // namespace stepatt::test
