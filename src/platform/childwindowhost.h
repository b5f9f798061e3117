#pragma once
// Where child windows are shown: inside the main window's frame in the
// application, as plain top-level windows in tests.

class QWidget;

namespace quarvo {

// A child window with this property set to true is shown in a fixed frame,
// without minimise and maximise buttons.
inline constexpr const char* kFixedBorder = "quarvoFixedBorder";

class ChildWindowHost {
public:
    virtual ~ChildWindowHost() = default;
    // Takes ownership; the window is deleted when it closes.
    virtual void showChild(QWidget* window, bool maximised = false) = 0;
};

} // namespace quarvo
