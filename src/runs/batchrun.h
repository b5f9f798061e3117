#pragma once
// A batch file run without waiting: the launch pause as a timer, the previous
// run's outputs removed, the batch lines under /bin/sh in the run's folder,
// and its end followed by the process's signals. Cancel, from the run itself
// or from the platform's run it was started in, ends the programs' group.

#include "platform/platform.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QProcess;
class QTemporaryDir;
class QTimer;

namespace quarvo {

struct BatchRunResult {
    bool started = false;   // false: the batch file itself could not be run
    bool cancelled = false; // ended early, or not started, by Cancel
    // One sentence per program that could not be started, naming it.
    QStringList startFailures;
    // One sentence per program that ended with a failure status or by a
    // signal, naming it and the status.
    QStringList programFailures;
};

struct BatchRunRequest {
    QString folder;            // the working folder, holding the batch file
    QString batchName;
    QStringList staleOutputs;  // names in the folder removed just before the start
    int pauseMs = 0;
    RunWindowStyle style = RunWindowStyle::Hidden;
};

class BatchRun : public QObject {
    Q_OBJECT
public:
    BatchRun(Platform& platform, BatchRunRequest request, QObject* parent = nullptr);
    ~BatchRun() override;

    // Begins the pause. finished() may come before start() returns.
    void start();
    void cancel();
    bool isFinished() const { return m_finished; }
    const BatchRunResult& result() const { return m_result; }

signals:
    void finished();

private:
    void launch();
    void readStatus();
    void finish();

    Platform& m_platform;
    BatchRunRequest m_request;
    BatchRunResult m_result;
    QTimer* m_pause = nullptr;
    QProcess* m_process = nullptr;
    std::unique_ptr<QTemporaryDir> m_statusDir;
    bool m_finished = false;
};

// Runs `run` and waits for its end while windows keep painting.
const BatchRunResult& waitForBatchRun(BatchRun& run);

} // namespace quarvo
