#pragma once
// The multiple hour simulation: the traffic model once, then the dispersion
// model for each checked scenario of the list, in list order, each report
// copied to the output folder under the entry's list position.

#include "analysisrun.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace quarvo {
class RunFolderLock;
}

namespace quarvo::analyses {

struct ScenarioEntry {
    qint16 dispersionId = 0;
    QString name;
    bool checked = false;
};

// The dispersion scenarios in the order the database returns them, none
// checked; `ok` false when they cannot be read.
QList<ScenarioEntry> loadScenarioEntries(const AppContext& app, bool* ok = nullptr);

struct EntryRun {
    int position = 0;        // 1-based list position
    qint16 dispersionId = 0;
    QString copyPath;        // empty when no report was copied
    QString problem;
};

struct MultiHourResult {
    bool refused = false;
    bool cancelled = false;
    QString failure;
    int checkedCount = 0;
    QList<EntryRun> runs;
    int reportCount = 0;
    QString summary;
    bool complete() const { return !refused && !cancelled && failure.isEmpty() && runs.size() == checkedCount; }
};

class BatchAnalysis;
struct PreparedRun;

// The checked scenarios run, `jobs` dispersion runs at a time, without waiting.
class MultiHourRun : public QObject {
    Q_OBJECT
public:
    MultiHourRun(AppContext& app, qint16 trafficId, QList<ScenarioEntry> entries, QString outputFolder,
                 AnalysisProgress progress = {}, int jobs = 1, QObject* parent = nullptr);
    ~MultiHourRun() override;
    // finished() follows, also for a refused simulation, never before start() has returned.
    void start();
    const MultiHourResult& result() const { return m_result; }

signals:
    void begun();      // the checks passed: the simulation is under way
    void concluding(); // the runs are over; the closing message comes next
    void finished();

private:
    void refuse(const QString& message);
    PreparedRun prepare(int entry);
    bool ended(int entry, const StepOutcome& outcome);
    void conclude();

    AppContext& m_app;
    qint16 m_trafficId;
    QList<ScenarioEntry> m_entries;
    QString m_outputFolder;
    AnalysisProgress m_progress;
    int m_jobs;
    MultiHourResult m_result;
    std::unique_ptr<RunFolderLock> m_lock;
    QList<std::optional<EntryRun>> m_byEntry;
    int m_counter = 1;
    BatchAnalysis* m_analysis = nullptr;
    QString m_pendingProblem; // the last run's problem, shown once the next run is under way
    bool m_concluded = false;
};

// The same, waited for.
MultiHourResult runMultiHour(AppContext& app, qint16 trafficId, const QList<ScenarioEntry>& entries,
                             const QString& outputFolder, const AnalysisProgress& progress = {}, int jobs = 1);

} // namespace quarvo::analyses
