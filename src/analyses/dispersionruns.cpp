#include "dispersionruns.h"
#include "core/appcontext.h"
#include "db/fieldrules.h"
#include "db/rows.h"
#include "runs/batchrun.h"
#include "runs/launcher.h"
#include "runs/runfiles.h"
#include "runs/textfile.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

namespace quarvo::analyses {

namespace {
QString nameOf(const char* name) { return QString::fromLatin1(name); }
} // namespace

struct DispersionRuns::Worker {
    QTemporaryDir folder{QDir(QDir::tempPath()).filePath(QStringLiteral("quarvo-worker-XXXXXX"))};
    QSet<QString> copied; // names copied from the application folder
    BatchRun* run = nullptr;
    int index = -1;
    QString copyPath;

    QString file(const QString& name) const { return folder.filePath(name); }
};

DispersionRuns::DispersionRuns(AppContext& app, int jobs) : m_app(app), m_jobs(qMax(1, jobs)) {}

DispersionRuns::~DispersionRuns()
{
    for (const std::unique_ptr<Worker>& worker : m_workers)
        delete worker->run;
}

QString DispersionRuns::prepareFolders()
{
    if (m_jobs == 1 || !m_workers.empty())
        return QString();
    const QString program = nameOf(runfiles::kDisperseProgram);
    for (int n = 0; n < m_jobs; ++n) {
        auto worker = std::make_unique<Worker>();
        QString error;
        if (!worker->folder.isValid())
            return QStringLiteral("The worker folders cannot be made: %1").arg(worker->folder.errorString());
        // A missing model program stays missing, so that each run says so.
        if (QFileInfo::exists(m_app.appFile(program))
            && !runfiles::copyFile(m_app.appFile(program), worker->file(program), &error))
            return QStringLiteral("The model program cannot be copied to %1: %2").arg(worker->folder.path(), error);
        if (!textfile::writeLines(worker->file(nameOf(runfiles::kDispersionControl)), runfiles::dispersionControlBare(),
                                  &error, textfile::Encoding::FileNames)
            || !textfile::writeLines(worker->file(nameOf(runfiles::kDispersionBatch)), runfiles::dispersionBatchBare(),
                                     &error, textfile::Encoding::FileNames))
            return QStringLiteral("The run files cannot be written: %1").arg(error);
        m_workers.push_back(std::move(worker));
    }
    return QString();
}

void DispersionRuns::runAll(int count, const std::function<PreparedRun(int)>& prepare,
                            const std::function<bool(int, const StepOutcome&)>& ended)
{
    if (m_jobs > 1) {
        runInWorkers(count, prepare, ended);
        return;
    }
    for (int index = 0; index < count; ++index) {
        const PreparedRun run = prepare(index);
        if (run.stop)
            break;
        if (run.skip)
            continue;
        StepOutcome outcome;
        outcome.problem = run.problem;
        if (run.problem.isEmpty())
            outcome = runDispersionAndCopy(m_app, run.dispersionId, run.copyPath);
        if (!ended(index, outcome))
            break;
    }
}

// Copies the files the scenario's input file names by a name relative to the
// application folder (the traffic result and the emission rates) into the
// worker folder, where the model looks for them.
QString DispersionRuns::startIn(Worker& worker, int index, const PreparedRun& run, StepOutcome* notStarted)
{
    bool read = false;
    const QList<QVariantList> names = db::fetchAll(
        m_app.database(), QStringLiteral("SELECT lu92_file, emission_file FROM DISPERSION_MODEL WHERE dispersion_id = ?"),
        {run.dispersionId}, &read);
    for (const QVariantList& row : names)
        for (const QVariant& value : row) {
            const QString name = QDir::cleanPath(fields::storedText(value).trimmed());
            if (name.isEmpty() || name == QLatin1String(".") || QDir::isAbsolutePath(name)
                || name.startsWith(QLatin1String("../")) || worker.copied.contains(name)
                || !QFileInfo(m_app.appFile(name)).isFile())
                continue;
            QString error;
            if (!QDir().mkpath(QFileInfo(worker.file(name)).absolutePath())
                || !runfiles::copyFile(m_app.appFile(name), worker.file(name), &error)) {
                notStarted->problem = QStringLiteral("%1 cannot be copied to the worker folder %2.")
                                          .arg(name, worker.folder.path());
                return notStarted->problem;
            }
            worker.copied.insert(name);
        }

    *notStarted = writeDispersionInput(m_app, run.dispersionId, worker.file(nameOf(runfiles::kDispersionInput)));
    if (notStarted->inputNotWritten || notStarted->cancelled)
        return notStarted->problem.isEmpty() ? QStringLiteral("cancelled") : notStarted->problem;

    worker.index = index;
    worker.copyPath = run.copyPath;
    worker.run = new BatchRun(m_app.ui(),
                              {worker.folder.path(), nameOf(runfiles::kDispersionBatch),
                               {nameOf(runfiles::kDispersionReport)}, m_app.launchPauseMs, m_app.runWindowStyle});
    return QString();
}

void DispersionRuns::runInWorkers(int count, const std::function<PreparedRun(int)>& prepare,
                                  const std::function<bool(int, const StepOutcome&)>& ended)
{
    QEventLoop loop;
    int next = 0;
    int running = 0;
    bool stopping = false;
    std::function<void()> dispatch;

    const auto runEnded = [&](Worker& worker) {
        const StepOutcome outcome =
            copyReportOf(worker.run->result(), worker.file(nameOf(runfiles::kDispersionReport)), worker.copyPath);
        worker.run->deleteLater();
        worker.run = nullptr;
        --running;
        if (!ended(worker.index, outcome))
            stopping = true;
        dispatch();
    };

    dispatch = [&] {
        for (const std::unique_ptr<Worker>& worker : m_workers) {
            while (!worker->run && !stopping && next < count) {
                const int index = next++;
                const PreparedRun run = prepare(index);
                if (run.stop) {
                    stopping = true;
                    break;
                }
                if (run.skip)
                    continue;
                StepOutcome outcome;
                outcome.problem = run.problem;
                if (run.problem.isEmpty() && startIn(*worker, index, run, &outcome).isEmpty()) {
                    ++running;
                    Worker* w = worker.get();
                    // Queued, so that a run that ends at once is handled
                    // after this loop has let go of its worker.
                    QObject::connect(w->run, &BatchRun::finished, &loop, [&runEnded, w] { runEnded(*w); },
                                     Qt::QueuedConnection);
                    w->run->start();
                    continue;
                }
                if (!ended(index, outcome))
                    stopping = true;
            }
        }
        if (running == 0)
            loop.quit();
    };

    dispatch();
    if (running > 0)
        loop.exec();
}

} // namespace quarvo::analyses
