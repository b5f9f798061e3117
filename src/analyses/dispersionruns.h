#pragma once
// The dispersion runs of a batch analysis, without waiting: one after the
// other in the application folder, or several at once, each in a worker
// folder of its own that holds copies of the dispersion model, its control
// and batch files and the files the scenarios name. Either way the input
// files are written, and the copy names chosen, in the analysis' order, so
// the report copies are the same.

#include "analysisrun.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace quarvo::analyses {

// What the analysis says of one run just before its input file is written.
struct PreparedRun {
    bool stop = false;        // start no further runs (Cancel came)
    bool skip = false;        // no run for this one, and nothing to say
    QString problem;          // this run is not made, for this reason
    qint16 dispersionId = 0;
    QString copyPath;
};

class DispersionRuns : public QObject {
    Q_OBJECT
public:
    // `jobs` 1: the application folder itself; more: that many worker folders.
    DispersionRuns(AppContext& app, int jobs, QObject* parent = nullptr);
    ~DispersionRuns() override;

    // Makes the worker folders once the traffic model has run; a sentence
    // saying why they cannot be made, or nothing.
    QString prepareFolders();

    // Starts `count` runs: prepare(i) for i = 0, 1, ... in order, each just
    // before run i starts, and ended(i, outcome) when run i has ended (in
    // order with one job, as the runs end with more), also for a run
    // prepared with a problem; ended() returns false to start no further
    // runs. finished() follows the end of the last run under way, never
    // before start() has returned.
    void start(int count, std::function<PreparedRun(int)> prepare, std::function<bool(int, const StepOutcome&)> ended);

signals:
    void finished();

private:
    struct Worker;
    void dispatch();
    void runEnded(Worker& worker);
    bool startIn(Worker& worker, int index, const PreparedRun& run, StepOutcome* notStarted);
    bool stageIn(Worker& worker, int index, const PreparedRun& run, StepOutcome* notStarted);
    void launch(Worker& worker, int index, const QString& copyPath);
    bool copyNamedFiles(Worker& worker, qint16 dispersionId, StepOutcome* notStarted);

    AppContext& m_app;
    int m_jobs;
    std::vector<std::unique_ptr<Worker>> m_workers;
    int m_count = 0;
    int m_next = 0;
    int m_running = 0;
    bool m_stopping = false;
    bool m_dispatching = false;
    bool m_finishedSent = false;
    std::function<PreparedRun(int)> m_prepare;
    std::function<bool(int, const StepOutcome&)> m_ended;
};

} // namespace quarvo::analyses
