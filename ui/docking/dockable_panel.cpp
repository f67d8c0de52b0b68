#include "ui/docking/dockable_panel.h"

#include <QVBoxLayout>

namespace stepatt {

DockablePanel::DockablePanel(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    auto* layout = new QVBoxLayout(this);
    // The layout sits inside the frame line, so the border makes a 6-pixel frame in all.
    layout->setContentsMargins(BorderWidth, BorderWidth, BorderWidth, BorderWidth);
    layout->setSpacing(0);
    setCursor(Qt::DragMoveCursor);
}

void DockablePanel::setContent(QWidget* content) { layout()->addWidget(content); }

} // namespace stepatt
