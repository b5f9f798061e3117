#pragma once
// The small child windows of the shell: Getting Started (frmreadme), the
// About box (frmAbout) and the stand-in for windows still to come.

#include <QWidget>

class QPushButton;

namespace quarvo {

class AppContext;

// A window that opens its help topic on F1.
class HelpKeyWindow : public QWidget {
    Q_OBJECT
public:
    HelpKeyWindow(AppContext& state, const QString& topic, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    AppContext& m_state;

private:
    QString m_topic;
};

class GettingStartedWindow : public HelpKeyWindow {
    Q_OBJECT
public:
    explicit GettingStartedWindow(AppContext& state, QWidget* parent = nullptr);
    QString text() const;

private:
    QString m_text;
};

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    explicit AboutWindow(AppContext& state, QWidget* parent = nullptr);
};

void closeHostingWindow(QWidget* window);
// The button closes the window, and Enter and Escape press it.
void makeDefaultAndCancel(QWidget* window, QPushButton* button);

} // namespace quarvo
