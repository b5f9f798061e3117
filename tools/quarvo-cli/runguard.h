#pragma once
// Watches over a model run of the command line: SIGINT, SIGTERM and SIGHUP,
// and an optional time limit, cancel the run, which ends the model
// programs' whole process group. A second signal ends the programs and the
// command at once.

#include <QObject>
#include <QString>
#include <QStringList>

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

// The end of a run command: a run ended early by the guard, programs that
// failed, a run that did not complete (`completed` false, its reason already
// said) or a report that is missing are said, exit 1; otherwise the report's
// path is printed, exit 0.
int finishRunCommand(const RunGuard& guard, bool completed, const QStringList& programFailures,
                     const QString& reportPath, const QString& modelName);

} // namespace quarvo::cli
