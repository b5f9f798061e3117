#include "dispersionruns.h"
#include "core/appcontext.h"
#include "db/fieldrules.h"
#include "db/rows.h"
#include "dispersion/dispersionwriter.h"
#include "runs/batchrun.h"
#include "runs/runfiles.h"
#include "runs/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <utility>

namespace quarvo::analyses {

namespace {
QString nameOf(const char* name) { return QString::fromLatin1(name); }
// A worker folder's next input, put in place as the model's input file when
// the run before it ends.
constexpr const char* kStagedInput = "quarvo.next";
} // namespace

struct DispersionRuns::Worker {
    std::unique_ptr<QTemporaryDir> temporary; // none: the application folder itself
    QString folder;
    QSet<QString> copied; // names copied from the application folder
    std::unique_ptr<BatchRun> run;
    int index = -1;
    QString copyPath;
    // The next run's input, written while this run goes on, so that the
    // worker starts it the moment this one ends.
    struct Staged {
        int index;
        QString copyPath;
    };
    std::optional<Staged> staged;

    QString file(const QString& name) const { return QDir(folder).filePath(name); }
};

DispersionRuns::DispersionRuns(AppContext& app, int jobs, QObject* parent)
    : QObject(parent), m_app(app), m_jobs(qMax(1, jobs))
{
}

DispersionRuns::~DispersionRuns() = default; // runs still under way are ended with their workers

QString DispersionRuns::prepareFolders()
{
    if (!m_workers.empty())
        return QString();
    if (m_jobs == 1) {
        auto worker = std::make_unique<Worker>();
        worker->folder = m_app.appFolder;
        m_workers.push_back(std::move(worker));
        return QString();
    }
    const QString program = nameOf(runfiles::kDisperseProgram);
    for (int n = 0; n < m_jobs; ++n) {
        auto worker = std::make_unique<Worker>();
        worker->temporary =
            std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("quarvo-worker-XXXXXX")));
        if (!worker->temporary->isValid()) {
            m_workers.clear();
            return QStringLiteral("The worker folders cannot be made: %1").arg(worker->temporary->errorString());
        }
        worker->folder = worker->temporary->path();
        QString error;
        // A missing model program stays missing, so that each run says so.
        if ((QFileInfo::exists(m_app.appFile(program))
             && !runfiles::copyFile(m_app.appFile(program), worker->file(program), &error))
            || !textfile::writeLines(worker->file(nameOf(runfiles::kDispersionControl)), runfiles::dispersionControlBare(),
                                     &error, textfile::Encoding::FileNames)
            || !textfile::writeLines(worker->file(nameOf(runfiles::kDispersionBatch)), runfiles::dispersionBatchBare(),
                                     &error, textfile::Encoding::FileNames)) {
            m_workers.clear();
            return QStringLiteral("The worker folder %1 cannot be prepared: %2").arg(worker->folder, error);
        }
        m_workers.push_back(std::move(worker));
    }
    return QString();
}

void DispersionRuns::start(int count, std::function<PreparedRun(int)> prepare,
                           std::function<bool(int, const StepOutcome&)> ended)
{
    m_count = count;
    m_next = 0;
    m_running = 0;
    m_stopping = false;
    m_finishedSent = false;
    m_prepare = std::move(prepare);
    m_ended = std::move(ended);
    if (prepareFolders().isEmpty())
        dispatch();
    if (m_running == 0) {
        m_finishedSent = true;
        QTimer::singleShot(0, this, &DispersionRuns::finished);
    }
}

void DispersionRuns::dispatch()
{
    // A run that ends while runs are being started is seen to afterwards.
    if (m_dispatching)
        return;
    m_dispatching = true;
    for (const std::unique_ptr<Worker>& worker : m_workers) {
        // A free worker starts the next run; a busy worker folder gets the
        // run after it staged.
        const auto wanted = [&] { return !worker->run || (worker->temporary && !worker->staged); };
        while (wanted() && !m_stopping && m_next < m_count) {
            const int index = m_next++;
            const PreparedRun run = m_prepare(index);
            if (run.stop) {
                m_stopping = true;
                break;
            }
            if (run.skip)
                continue;
            StepOutcome outcome;
            outcome.problem = run.problem;
            if (run.problem.isEmpty()) {
                const bool staging = worker->run != nullptr;
                if (staging ? stageIn(*worker, index, run, &outcome) : startIn(*worker, index, run, &outcome)) {
                    m_running += staging ? 0 : 1;
                    continue;
                }
            }
            if (!m_ended(index, outcome))
                m_stopping = true;
        }
    }
    m_dispatching = false;
}

// The files the scenario's input file names by a name relative to the
// application folder (the traffic result, the emission rates) are copied
// into a worker folder, where the model looks for them.
bool DispersionRuns::copyNamedFiles(Worker& worker, qint16 dispersionId, StepOutcome* notStarted)
{
    if (!worker.temporary)
        return true;
    bool read = false;
    const QList<QVariantList> names = db::fetchAll(
        m_app.database(), QStringLiteral("SELECT lu92_file, emission_file FROM DISPERSION_MODEL WHERE dispersion_id = ?"),
        {dispersionId}, &read);
    if (!read) {
        notStarted->problem = QString::fromLatin1(kDispersionReadFailedMessage);
        return false;
    }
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
                notStarted->problem = QStringLiteral("%1 cannot be copied to the worker folder %2.").arg(name, worker.folder);
                return false;
            }
            worker.copied.insert(name);
        }
    return true;
}

bool DispersionRuns::startIn(Worker& worker, int index, const PreparedRun& run, StepOutcome* notStarted)
{
    if (!copyNamedFiles(worker, run.dispersionId, notStarted))
        return false;
    *notStarted = writeDispersionInput(m_app, run.dispersionId, worker.file(nameOf(runfiles::kDispersionInput)));
    if (notStarted->inputNotWritten || notStarted->cancelled)
        return false;
    launch(worker, index, run.copyPath);
    return true;
}

bool DispersionRuns::stageIn(Worker& worker, int index, const PreparedRun& run, StepOutcome* notStarted)
{
    if (!copyNamedFiles(worker, run.dispersionId, notStarted))
        return false;
    *notStarted = writeDispersionInput(m_app, run.dispersionId, worker.file(QString::fromLatin1(kStagedInput)));
    if (notStarted->inputNotWritten || notStarted->cancelled)
        return false;
    worker.staged = Worker::Staged{index, run.copyPath};
    return true;
}

void DispersionRuns::launch(Worker& worker, int index, const QString& copyPath)
{
    worker.index = index;
    worker.copyPath = copyPath;
    worker.run = std::make_unique<BatchRun>(
        m_app.ui(), BatchRunRequest{worker.folder, nameOf(runfiles::kDispersionBatch),
                                    {nameOf(runfiles::kDispersionReport)}, m_app.launchPauseMs, m_app.runWindowStyle});
    Worker* w = &worker;
    // Queued, so that a run that ends at once is seen to once the worker is let go.
    connect(w->run.get(), &BatchRun::finished, this, [this, w] { runEnded(*w); }, Qt::QueuedConnection);
    w->run->start();
}

void DispersionRuns::runEnded(Worker& worker)
{
    // The report is copied away before the worker's next run replaces it.
    const StepOutcome outcome =
        copyReportOf(worker.run->result(), worker.file(nameOf(runfiles::kDispersionReport)), worker.copyPath);
    const int endedIndex = worker.index;
    worker.run.release()->deleteLater(); // its signal is being delivered
    --m_running;
    if (const std::optional<Worker::Staged> staged = std::exchange(worker.staged, std::nullopt);
        staged && !m_stopping && !outcome.cancelled) {
        if (::rename(QFile::encodeName(worker.file(QString::fromLatin1(kStagedInput))).constData(),
                     QFile::encodeName(worker.file(nameOf(runfiles::kDispersionInput))).constData())
            == 0) {
            launch(worker, staged->index, staged->copyPath);
            ++m_running;
        } else {
            StepOutcome notStarted;
            notStarted.problem = QStringLiteral("The input file of the next run cannot be put in place in %1.")
                                     .arg(worker.folder);
            if (!m_ended(staged->index, notStarted))
                m_stopping = true;
        }
    }
    if (!m_ended(endedIndex, outcome))
        m_stopping = true;
    dispatch();
    if (m_running == 0 && (m_stopping || m_next >= m_count) && !m_dispatching && !m_finishedSent) {
        m_finishedSent = true;
        emit finished();
    }
}

} // namespace quarvo::analyses
