#pragma once
// Placing a child window's frame inside the main window's area: at the place
// its design gives, moved up and left as far as needed for the whole frame to
// show, never above or left of the area.

#include <QPoint>

class QWidget;

namespace quarvo {

// `frame` is the child's frame (its parent inside the area, or the window
// itself when it stands alone).
void placeChildFrame(QWidget* frame, QPoint wanted);

// Whether a window keeps one size (a fixed border).
bool hasFixedSize(const QWidget* window);

} // namespace quarvo
