#pragma once
// The dispersion runs of a batch analysis, one after the other in the
// application folder, or several at once, each in a worker folder of its own
// that holds copies of the dispersion model, its control and batch files and
// the files the scenarios name. Either way the input files are written, and
// the copy names chosen, in the analysis' order, so the report copies are the
// same.

#include "analysisrun.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace quarvo::analyses {

// What the analysis says of one run just before its input file is written.
struct PreparedRun {
    bool stop = false;        // start no further runs (Cancel came)
    bool skip = false;        // no run for this one, and nothing to say
    QString problem;          // this run is not made, for this reason
    qint16 dispersionId = 0;
    QString copyPath;
};

class DispersionRuns {
public:
    // `jobs` 1: the application folder itself; more: that many worker folders.
    DispersionRuns(AppContext& app, int jobs);
    ~DispersionRuns();
    DispersionRuns(const DispersionRuns&) = delete;
    DispersionRuns& operator=(const DispersionRuns&) = delete;

    // Makes the worker folders once the traffic model has run; a sentence
    // saying why they cannot be made, or nothing.
    QString prepareFolders();

    // Runs `count` runs: prepare(i) for i = 0, 1, ... in order, each just
    // before run i starts, and ended(i, outcome) when run i has ended (in
    // order with one job, as the runs end with more), also for a run
    // prepared with a problem; ended() returns false to start no further
    // runs. Runs under way are waited for.
    void runAll(int count, const std::function<PreparedRun(int)>& prepare,
                const std::function<bool(int, const StepOutcome&)>& ended);

private:
    struct Worker;
    void runInWorkers(int count, const std::function<PreparedRun(int)>& prepare,
                      const std::function<bool(int, const StepOutcome&)>& ended);
    QString startIn(Worker& worker, int index, const PreparedRun& run, StepOutcome* notStarted);

    AppContext& m_app;
    int m_jobs;
    std::vector<std::unique_ptr<Worker>> m_workers;
};

} // namespace quarvo::analyses
