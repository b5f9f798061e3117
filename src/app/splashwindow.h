#pragma once
// The splash window: shown with the busy pointer while the main window is
// prepared; its timer fires once and hands over.

#include <QWidget>

class QTimer;

namespace quarvo {

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(int milliseconds, QWidget* parent = nullptr);

signals:
    void finished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTimer* m_timer;
};

} // namespace quarvo
