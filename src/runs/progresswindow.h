#pragma once
// The progress windows shown while a model runs: frmtrafficrun and
// frmdispersecrun. Each closes itself when its timer fires; Cancel ends the
// running batch file.

#include <QWidget>

class QTimer;

namespace quarvo {

class Platform;

class RunProgressWindow : public QWidget {
    Q_OBJECT
public:
    static RunProgressWindow* forTraffic(Platform& platform);
    static RunProgressWindow* forDispersion(Platform& platform);

    QString labelText() const;
    int timerInterval() const;

private:
    RunProgressWindow(const QString& objectName, const QString& text, int milliseconds, Platform& platform);
    QString m_text;
    QTimer* m_timer;
};

} // namespace quarvo
