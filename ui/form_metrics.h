// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

class QScreen;

namespace stepatt {

// Fonts and scale of the main window. Its layout is designed for 96 dots per inch, where the
// form font's text height is 13 pixels; where it comes out different, every position, size
// and font height scales by the new height over 13.
class FormMetrics {
public:
    static constexpr int kDesignedTextHeight = 13;

    explicit FormMetrics(const QScreen* screen);

    const QFont& formFont() const { return m_formFont; }
    const QFont& memoFont() const { return m_memoFont; }
    qreal scale() const { return m_scale; }

    // A designed length in pixels of this screen.
    int px(int designed) const { return m_scale == 1.0 ? designed : qRound(designed * m_scale); }
    QRect px(const QRect& designed) const;

private:
    QFont m_formFont;
    QFont m_memoFont;
    qreal m_scale = 1.0;
};

} // namespace stepatt
