#pragma once
// The multiple hour simulation: the traffic model once, then the dispersion
// model for each checked scenario of the list, in list order, each report
// copied to the output folder under the entry's list position.

#include "analysisrun.h"

#include <QList>
#include <QString>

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

// Runs the checked scenarios, `jobs` dispersion runs at a time.
MultiHourResult runMultiHour(AppContext& app, qint16 trafficId, const QList<ScenarioEntry>& entries,
                             const QString& outputFolder, const AnalysisProgress& progress = {}, int jobs = 1);

} // namespace quarvo::analyses
