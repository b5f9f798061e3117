#pragma once
// Watches over a model run of the command line: SIGINT, SIGTERM and SIGHUP,
// and an optional time limit, cancel the run, which ends the model
// programs' whole process group. A second signal ends the programs and the
// command at once.

#include <QObject>
#include <QString>

class QSocketNotifier;
class QTimer;

namespace quarvo {
class Platform;
}

namespace quarvo::cli {

class RunGuard : public QObject {
    Q_OBJECT
public:
    // `timeoutSeconds` 0: no time limit.
    RunGuard(Platform& platform, int timeoutSeconds);
    ~RunGuard() override;

    // Why the run was ended early; empty when it was not.
    QString reason() const { return m_reason; }

private:
    void end(const QString& reason);

    Platform& m_platform;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_timer = nullptr;
    QString m_reason;
};

} // namespace quarvo::cli
