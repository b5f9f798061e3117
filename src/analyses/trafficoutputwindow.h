/*
 * Declares the Traffic Output Management window, whose two browse handlers fill the path boxes
 * that its buttons read.
 */
#pragma once
// frmlu92: Traffic Output Management.

#include "editing/widgets/editorwindow.h"

class QLineEdit;

namespace quarvo::analyses {

class TrafficOutputWindow : public editing::EditorWindow {
    Q_OBJECT
public:
    explicit TrafficOutputWindow(AppContext& app, QWidget* parent = nullptr);

private:
    void browseOriginal();
    void browseLocation();

    QLineEdit* m_original = nullptr;
    QLineEdit* m_binary = nullptr;
    QLineEdit* m_location = nullptr;
};

} // namespace quarvo::analyses
