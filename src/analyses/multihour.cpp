/*
 * Runs the multiple hour simulation without blocking. start() checks the output folder, the
 * traffic id and the run folder lock, then gives a BatchAnalysis a plan whose prepare and ended
 * callbacks come back here once per list entry. prepare decides for each entry whether to stop,
 * skip or run, and records an EntryRun in that entry's slot; ended fills in the outcome, or
 * empties the slot on Cancel. conclude gathers the filled slots in list order, releases the lock
 * and shows the summary before finished(). runMultiHour waits for the same object in a local event
 * loop.
 */
#include "multihour.h"
#include "batchanalysis.h"
#include "core/appcontext.h"
#include "db/rows.h"
#include "runs/runfolderlock.h"
#include "runs/runfiles.h"

#include <QEventLoop>
#include <QTimer>
#include <utility>


namespace quarvo::analyses {

// fetchAll sets `read`, which is passed on only when the caller gives `ok`, so a caller that
// passes nothing cannot tell an empty table from a failed query.
QList<ScenarioEntry> loadScenarioEntries(const AppContext& app, bool* ok)
{
    QList<ScenarioEntry> entries;
    bool read = false;
    for (const QVariantList& row :
         db::fetchAll(app.database(), QStringLiteral("SELECT dispersion_id, model_name FROM dispersion_model"), {}, &read))
        entries.append({qint16(row.value(0).toInt()), row.value(1).toString(), false});
    if (ok)
        *ok = read;
    return entries;
}

MultiHourRun::MultiHourRun(AppContext& app, qint16 trafficId, QList<ScenarioEntry> entries, QString outputFolder,
                           AnalysisProgress progress, int jobs, QObject* parent)
    : QObject(parent), m_app(app), m_trafficId(trafficId), m_entries(std::move(entries)),
      m_outputFolder(std::move(outputFolder)), m_progress(std::move(progress)), m_jobs(jobs)
{
}

// Acts only when the batch started but conclude never ran. It deletes the batch and clears the
// busy state and status text that conclude would otherwise have reset.
MultiHourRun::~MultiHourRun()
{
    if (m_analysis && !m_concluded) {
        delete m_analysis; // ends the programs still running
        m_app.ui().setBusy(false);
        m_app.ui().setStatusText(QString::fromLatin1(kReadyText));
    }
}

// A refusal ends through the same finished() as a real run, but queued with a zero timer, so a
// caller that waits in an event loop entered after start() still receives it.
void MultiHourRun::refuse(const QString& message)
{
    m_result.refused = true;
    m_result.summary = message;
    m_app.ui().message(message);
    QTimer::singleShot(0, this, &MultiHourRun::finished);
}

void MultiHourRun::start()
{
    // Each refusal returns before begun(), so the window stays as it was. The lock is taken only
    // after the folder and id checks pass.
    if (!usableOutputFolder(m_outputFolder))
        return refuse(QString::fromLatin1(kInvalidFolder));
    if (m_trafficId <= 0)
        return refuse(QStringLiteral("Please choose a traffic scenario."));
    m_lock = std::make_unique<RunFolderLock>(m_app.appFolder);
    if (!m_lock->acquired())
        return refuse(m_lock->refusal());

    // checkedCount is counted before any run starts. For example, 5 entries with 2 checked give 2,
    // and progress and the summary measure reportCount against it.
    for (const ScenarioEntry& entry : std::as_const(m_entries))
        m_result.checkedCount += entry.checked ? 1 : 0;
    emit begun();
    m_app.ui().setBusy(true);
    m_app.setCurrentTrafficId(m_trafficId);
    m_app.ui().setStatusText(QStringLiteral("Running Multiple Hour Simulation.....PLEASE WAIT"));

    // There is one slot per list entry, indexed like m_entries. Slots for unchecked and cancelled
    // entries stay empty and conclude leaves them out, so result.runs keeps list order even when
    // runs end out of order.
    m_byEntry = QList<std::optional<EntryRun>>(m_entries.size());
    BatchAnalysis::Plan plan;
    plan.trafficId = m_trafficId;
    // The batch gets one run per entry, checked or not, and prepare turns the unchecked ones into
    // skips.
    plan.runs = static_cast<int>(m_entries.size());
    plan.prepare = [this](int i) { return prepare(i); };
    plan.ended = [this](int i, const StepOutcome& outcome) { return ended(i, outcome); };
    // Connected before start() so that the batch's finished always reaches conclude.
    m_analysis = new BatchAnalysis(m_app, m_jobs, std::move(plan), this);
    connect(m_analysis, &BatchAnalysis::finished, this, &MultiHourRun::conclude);
    m_analysis->start();
}

// m_counter counts checked runs from 1, so the third checked entry reads "Running scenario 3 of N"
// wherever it sits in the list. The status is written on every call, including calls for entries
// that are then skipped.
PreparedRun MultiHourRun::prepare(int i)
{
    PreparedRun prepared;
    m_progress.current(QStringLiteral("Model %1 Under Run").arg(m_counter));
    m_progress.status(QStringLiteral("Running scenario %1 of %2").arg(m_counter).arg(m_result.checkedCount));
    // A problem stored by ended for an earlier run is written after the status line, so it is the
    // text left showing.
    if (!m_pendingProblem.isEmpty())
        m_progress.status(std::exchange(m_pendingProblem, QString()));
    // A Cancel that came after the last checked run is recorded too.
    if ((m_result.cancelled = m_analysis->cancelled())) {
        prepared.stop = true;
        return prepared;
    }
    // An unchecked entry is skipped: no run, no slot, and the counter is unchanged.
    if (!m_entries.at(i).checked) {
        prepared.skip = true;
        return prepared;
    }
    m_progress.run(m_counter, m_result.checkedCount);
    ++m_counter;
    prepared.dispersionId = m_entries.at(i).dispersionId;
    m_app.setCurrentDispersionId(prepared.dispersionId);
    // The copy is named by the 1-based list position, not by the run counter. For example, index 3
    // gives position 4 with prefix "M".
    prepared.copyPath = reportCopyPath(m_outputFolder, QStringLiteral("M"), i + 1, m_app.ui());
    EntryRun run;
    run.position = i + 1;
    run.dispersionId = prepared.dispersionId;
    run.copyPath = prepared.copyPath;
    m_byEntry[i] = run;
    return prepared;
}

// On Cancel the entry's slot is emptied so the result does not list it, and false starts no
// further runs. Otherwise the code dereferences slot i, which prepare filled for every run it did
// not stop or skip.
bool MultiHourRun::ended(int i, const StepOutcome& dispersion)
{
    if (dispersion.cancelled) {
        m_result.cancelled = true;
        m_byEntry[i].reset();
        return false;
    }
    EntryRun& run = *m_byEntry[i];
    run.problem = dispersion.problem;
    // Only a successful run counts as a report. A failed run keeps its problem, but its copyPath
    // is cleared, and its message waits in m_pendingProblem for the next prepare.
    if (dispersion.ok()) {
        ++m_result.reportCount;
    } else {
        run.copyPath.clear();
        m_pendingProblem = QStringLiteral("Scenario %1: %2").arg(run.position).arg(run.problem);
    }
    return true;
}

// A traffic Cancel comes before any failure, and a failure already recorded is kept ahead of the
// batch's own. Example: 3 checked, 2 reports, no Cancel or failure gives "Simulation completed"
// plus "2 of 3 runs produced a report."
void MultiHourRun::conclude()
{
    if (m_analysis->trafficCancelled())
        m_result.cancelled = true;
    else if (m_result.failure.isEmpty())
        m_result.failure = m_analysis->failure();
    for (const std::optional<EntryRun>& run : std::as_const(m_byEntry))
        if (run)
            m_result.runs.append(*run);
    // The lock is released before the closing message, so the run folder is already free while the
    // message is shown.
    m_lock.reset();
    MultiHourResult& result = m_result;
    m_progress.current(QString());
    if (result.cancelled)
        result.summary = QStringLiteral("Simulation stopped: the result is incomplete.");
    else if (!result.failure.isEmpty())
        result.summary = QStringLiteral("Simulation stopped: %1 The result is incomplete.").arg(result.failure);
    else if (result.reportCount == result.checkedCount)
        result.summary = QStringLiteral("Simulation completed successfully");
    else
        result.summary = QStringLiteral("Simulation completed");
    if (result.reportCount != result.checkedCount)
        result.summary += QStringLiteral("\n%1 of %2 runs produced a report.").arg(result.reportCount).arg(result.checkedCount);
    // complete() also needs one recorded run per checked entry, so a Cancel that emptied a slot
    // reads "Simulation stopped".
    m_progress.status(result.complete() ? QStringLiteral("Simulation completed") : QStringLiteral("Simulation stopped"));
    // Set before the signals, so deleting this object from a handler does not make the destructor
    // delete the batch or reset the UI a second time.
    m_concluded = true;
    emit concluding();
    Platform& ui = m_app.ui();
    ui.message(result.summary);
    ui.setBusy(false);
    ui.setStatusText(QString::fromLatin1(kReadyText));
    emit finished();
}

// Blocks in a local event loop until finished(). Because a refusal is queued, quit always arrives
// after exec() has been entered.
MultiHourResult runMultiHour(AppContext& app, qint16 trafficId, const QList<ScenarioEntry>& entries,
                             const QString& outputFolder, const AnalysisProgress& progress, int jobs)
{
    MultiHourRun run(app, trafficId, entries, outputFolder, progress, jobs);
    QEventLoop loop;
    QObject::connect(&run, &MultiHourRun::finished, &loop, &QEventLoop::quit);
    run.start();
    loop.exec();
    return run.result();
}

} // namespace quarvo::analyses
