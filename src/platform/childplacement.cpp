/*
 * Moves a window to a wanted position, pulled back so the whole frame lies in its area. The area
 * is the MDI viewport for a sub-window or the screen's free area for a top-level window; without
 * one, the window goes where asked.
 */
#include "childplacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <algorithm>

namespace quarvo {

void placeChildFrame(QWidget* frame, QPoint wanted)
{
    if (!frame)
        return;
    QRect area;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea())
        area = sub->mdiArea()->viewport()->rect();
    else if (frame->isWindow() && frame->screen())
        area = frame->screen()->availableGeometry();
    if (area.isEmpty()) {
        frame->move(wanted);
        return;
    }
    const QSize size = frame->frameGeometry().size();
    // With an 800 px area and a 300 px frame, a wanted x of 600 becomes 500. A frame wider than
    // the area goes to its left edge.
    const int x = std::max(area.left(), std::min(wanted.x(), area.right() + 1 - size.width()));
    const int y = std::max(area.top(), std::min(wanted.y(), area.bottom() + 1 - size.height()));
    frame->move(x, y);
}

bool hasFixedSize(const QWidget* window)
{
    return window && window->minimumSize() == window->maximumSize();
}

} // namespace quarvo
