#pragma once
// The course of a batch analysis, without waiting: the traffic model once in
// the application folder, then the analysis' dispersion runs. While it lasts
// it is the application's run: Cancel (the platform's) ends the programs
// under way and starts no further runs.

#include "dispersionruns.h"

#include <QObject>
#include <functional>
#include <memory>

namespace quarvo {
class RunUnderWay;
class BatchRun;
}

namespace quarvo::analyses {

class BatchAnalysis : public QObject {
    Q_OBJECT
public:
    struct Plan {
        qint16 trafficId = 0;
        int runs = 0;
        std::function<PreparedRun(int)> prepare;
        std::function<bool(int, const StepOutcome&)> ended;
    };

    BatchAnalysis(AppContext& app, int jobs, Plan plan, QObject* parent = nullptr);
    ~BatchAnalysis() override;

    // finished() follows, never before start() has returned.
    void start();
    // Whether Cancel came.
    bool cancelled() const;
    // The reason the analysis stopped before its dispersion runs; empty when
    // they were made.
    QString failure() const { return m_failure; }
    bool trafficCancelled() const { return m_trafficCancelled; }

signals:
    void finished();

private:
    void trafficEnded();
    void finish();

    AppContext& m_app;
    Plan m_plan;
    DispersionRuns* m_dispersion;
    std::unique_ptr<BatchRun> m_traffic;
    std::unique_ptr<RunUnderWay> m_underWay;
    bool m_runBegun = false;
    int m_run = 0;
    bool m_trafficCancelled = false;
    QString m_failure;
};

} // namespace quarvo::analyses
