#pragma once
// The screening analysis: the traffic model once, then the dispersion model
// for the wind directions 0, 10, ..., 350, each report copied to the output
// folder and read for its highest concentration.

#include "analysisrun.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace quarvo {
class RunFolderLock;
}

namespace quarvo::analyses {

inline constexpr int kScreeningRuns = 36;

struct DirectionRun {
    int degrees = 0;
    QString copyPath;               // empty when no report was copied
    std::optional<double> highest;  // the copy's highest concentration, when it shows one
    QString problem;                // why this direction has no report
};

struct ScreeningResult {
    bool refused = false;   // nothing was started; the reason was shown
    bool cancelled = false; // Cancel ended it: the result is incomplete
    QString failure;        // the analysis stopped early for this reason
    QList<DirectionRun> runs;
    int reportCount = 0;    // runs whose report was copied
    // The highest concentration above 0 found and the first direction that
    // gave it; nothing when no report showed one.
    std::optional<double> maximum;
    int maximumDirection = 0;
    QString summary;        // the closing message, as shown
    bool complete() const { return !refused && !cancelled && failure.isEmpty() && runs.size() == kScreeningRuns; }
};

class BatchAnalysis;
struct PreparedRun;

// A met row's wind direction as the scenario keeps it.
struct StoredWindDirection {
    QVariant metId;
    QVariant direction;
};

// The analysis for the two scenarios with the report copies going to
// `outputFolder`, `jobs` dispersion runs at a time, without waiting. The
// scenario's own stored wind directions are put back when it ends, however
// it ends.
class ScreeningRun : public QObject {
    Q_OBJECT
public:
    ScreeningRun(AppContext& app, qint16 trafficId, qint16 dispersionId, QString outputFolder,
                 AnalysisProgress progress = {}, int jobs = 1, QObject* parent = nullptr);
    ~ScreeningRun() override;
    // finished() follows, also for a refused analysis, never before start() has returned.
    void start();
    const ScreeningResult& result() const { return m_result; }

signals:
    void begun();      // the checks passed: the analysis is under way
    void concluding(); // the runs are over; the closing message comes next
    void finished();

private:
    void refuse(const QString& message);
    void showPendingProblem();
    PreparedRun prepare(int run);
    bool ended(int run, const StepOutcome& outcome);
    void conclude();

    AppContext& m_app;
    qint16 m_trafficId;
    qint16 m_dispersionId;
    QString m_outputFolder;
    AnalysisProgress m_progress;
    int m_jobs;
    ScreeningResult m_result;
    std::unique_ptr<RunFolderLock> m_lock;
    QList<StoredWindDirection> m_ownDirections;
    QList<std::optional<DirectionRun>> m_byRun;
    QStringList m_copyPaths;
    BatchAnalysis* m_analysis = nullptr;
    QString m_pendingProblem; // the last run's problem, shown once the next run is under way
    bool m_concluded = false;
};

// The same, waited for.
ScreeningResult runScreening(AppContext& app, qint16 trafficId, qint16 dispersionId, const QString& outputFolder,
                             const AnalysisProgress& progress = {}, int jobs = 1);

// A concentration or direction as its shortest decimal text (250, 1.5).
QString shortestText(double value);

// The per-direction table: a header row, then direction, highest
// concentration (empty when none) and copy file name.
QStringList screeningCsv(const ScreeningResult& result);

} // namespace quarvo::analyses
