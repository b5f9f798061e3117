/*
 * Drives one batch analysis as a chain of signals. start writes the traffic input and run files,
 * then launches the traffic model. trafficEnded checks the model's result and hands the dispersion
 * runs to DispersionRuns, and finish emits finished and ends the application's run. Any failure or
 * cancel goes straight to finish, with the reason left in m_failure. m_runBegun makes sure that
 * only one of finish and the destructor calls endRun.
 */
#include "batchanalysis.h"
#include "core/appcontext.h"
#include "runs/batchrun.h"
#include "runs/runfiles.h"
#include "traffic/trafficwriter.h"

#include <QFileInfo>
#include <QTimer>

namespace quarvo::analyses {

namespace {
QString nameOf(const char* name) { return QString::fromLatin1(name); }
} // namespace

BatchAnalysis::BatchAnalysis(AppContext& app, int jobs, Plan plan, QObject* parent)
    : QObject(parent), m_app(app), m_plan(std::move(plan)), m_dispersion(new DispersionRuns(app, jobs, this))
{
    // The end of the dispersion runs leads straight to the analysis' end.
    connect(m_dispersion, &DispersionRuns::finished, this, &BatchAnalysis::finish);
}

BatchAnalysis::~BatchAnalysis()
{
    // The traffic run is let go before the dispersion runs.
    m_traffic.reset();
    delete m_dispersion; // ends the programs still running
    if (m_runBegun)
        m_app.ui().endRun(m_run);
}

bool BatchAnalysis::cancelled() const
{
    return m_app.ui().runCancelled();
}

void BatchAnalysis::start()
{
    m_underWay = std::make_unique<RunUnderWay>(m_app);
    m_run = m_app.ui().beginRun();
    m_runBegun = true;

    // The traffic model's input file and its bare control and batch files.
    const TrafficWriteOutcome written = writeTrafficInputFile(m_app, m_plan.trafficId, m_app.appFile(nameOf(runfiles::kNetsimInput)));
    QString error;
    if (written.status != TrafficWriteOutcome::Written) {
        m_trafficCancelled = written.status == TrafficWriteOutcome::Cancelled;
        m_failure = QStringLiteral("The traffic model input file could not be written.");
    } else if (!runfiles::writeTrafficRunFilesBare(m_app, &error)) {
        m_failure = QStringLiteral("The run files cannot be written: %1").arg(error);
    }
    if (!m_failure.isEmpty() || m_trafficCancelled) {
        // Deferred to the event loop, so finished() never comes before start() returns.
        QTimer::singleShot(0, this, &BatchAnalysis::finish);
        return;
    }
    m_traffic = std::make_unique<BatchRun>(
        m_app.ui(),
        BatchRunRequest{m_app.appFolder, nameOf(runfiles::kNetsimBatch),
                        {nameOf(runfiles::kNetsimReport), nameOf(runfiles::kTrafficResult),
                         nameOf(runfiles::kTrafficResultBinary)},
                        m_app.launchPauseMs, m_app.runWindowStyle});
    // Queued, so trafficEnded runs after the run's own finished emission has returned.
    connect(m_traffic.get(), &BatchRun::finished, this, &BatchAnalysis::trafficEnded, Qt::QueuedConnection);
    m_traffic->start();
}

void BatchAnalysis::trafficEnded()
{
    const BatchRunResult& run = m_traffic->result();
    m_trafficCancelled = run.cancelled;
    if (!run.cancelled) {
        // A run that reports no failures but left no binary result still counts as failed.
        m_failure = (run.startFailures + run.programFailures).join(QLatin1Char(' '));
        if (m_failure.isEmpty() && !QFileInfo::exists(m_app.appFile(nameOf(runfiles::kTrafficResultBinary))))
            m_failure = QStringLiteral("The traffic model run made no %1.").arg(nameOf(runfiles::kTrafficResultBinary));
    }
    QString error;
    // Each later step runs only while there is no failure and no cancel; prepareFolders returns an
    // empty text when it succeeds.
    if (m_failure.isEmpty() && !m_trafficCancelled && !runfiles::writeDispersionRunFilesBare(m_app, &error))
        m_failure = QStringLiteral("The run files cannot be written: %1").arg(error);
    if (m_failure.isEmpty() && !m_trafficCancelled)
        m_failure = m_dispersion->prepareFolders();
    if (!m_failure.isEmpty() || m_trafficCancelled) {
        finish();
        return;
    }
    m_dispersion->start(m_plan.runs, m_plan.prepare, m_plan.ended);
}

void BatchAnalysis::finish()
{
    // The analysis concludes (its messages included) while it is still the
    // application's run, so that an Exit waiting for the run's end comes after.
    emit finished();
    // endRun comes after the emit, so the handlers of finished still run inside the application's
    // run.
    if (m_runBegun) {
        m_app.ui().endRun(m_run);
        m_runBegun = false;
    }
    m_underWay.reset();
}

} // namespace quarvo::analyses
