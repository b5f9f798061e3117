/*
 * Runs a screening analysis: one dispersion scenario is run kScreeningRuns times, at 0, 10, 20 ...
 * degrees. Before each run, that direction is written into all of the scenario's met_data rows.
 * start() saves the scenario's own directions, and conclude, or the destructor when the object
 * goes early, writes them back. prepare stores the direction and names the report copy. ended
 * reads the highest concentration from that copy. conclude picks the overall maximum, restores the
 * directions and shows the summary. runScreening waits for the run, and screeningCsv turns its
 * result into CSV lines.
 */
#include "screening.h"
#include "reportreading.h"
#include "batchanalysis.h"
#include "core/appcontext.h"
#include "db/rows.h"
#include "db/transaction.h"
#include "runs/runfolderlock.h"
#include "runs/runfiles.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QLocale>
#include <utility>

namespace quarvo::analyses {

namespace {

// Sets one direction on every met_data row of the scenario. Because && evaluates in order, commit
// is reached only after the update succeeds, and a failure at any step returns false.
bool storeDirection(const QSqlDatabase& database, qint16 dispersionId, int degrees)
{
    db::Transaction transaction(database);
    return transaction.isOpen()
           && db::exec(database, QStringLiteral("UPDATE met_data SET amb_winddirection = ? WHERE dispersion_id = ?"),
                       {QString::number(degrees), dispersionId})
           && transaction.commit();
}

// Writes each saved row back by met_Id. The first failed update returns false without committing,
// so none of the rows are changed.
bool restoreDirections(const QSqlDatabase& database, qint16 dispersionId, const QList<StoredWindDirection>& stored)
{
    db::Transaction transaction(database);
    if (!transaction.isOpen())
        return false;
    for (const StoredWindDirection& row : stored)
        if (!db::exec(database,
                      QStringLiteral("UPDATE met_data SET amb_winddirection = ? WHERE met_Id = ? AND dispersion_id = ?"),
                      {row.direction, row.metId, dispersionId}))
            return false;
    return transaction.commit();
}

// The last sentence is added when at least one run was recorded but no report held a value above
// 0, since conclude only records a maximum above 0.
QString summaryOf(const ScreeningResult& result)
{
    QString text;
    if (result.cancelled)
        text = QStringLiteral("Screening analysis stopped: the result is incomplete.");
    else if (!result.failure.isEmpty())
        text = QStringLiteral("Screening analysis stopped: %1 The result is incomplete.").arg(result.failure);
    else if (result.reportCount == kScreeningRuns)
        text = QStringLiteral("Screening analysis completed successfully");
    else
        text = QStringLiteral("Screening analysis completed");
    if (result.reportCount != kScreeningRuns)
        text += QStringLiteral("\n%1 of %2 runs produced a report.").arg(result.reportCount).arg(kScreeningRuns);
    if (!result.maximum && !result.runs.isEmpty())
        text += QStringLiteral("\nNo concentration above 0 was found in the reports.");
    return text;
}

} // namespace

// Uses the C locale, so the decimal point is always '.' and a comma-decimal locale cannot split a
// CSV field. The shortest form gives, for example, "2.5" for 2.5.
QString shortestText(double value)
{
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

ScreeningRun::ScreeningRun(AppContext& app, qint16 trafficId, qint16 dispersionId, QString outputFolder,
                           AnalysisProgress progress, int jobs, QObject* parent)
    : QObject(parent), m_app(app), m_trafficId(trafficId), m_dispersionId(dispersionId),
      m_outputFolder(std::move(outputFolder)), m_progress(std::move(progress)), m_jobs(jobs)
{
}

ScreeningRun::~ScreeningRun()
{
    // Ended before its conclusion (the application closing): the scenario
    // gets its own wind directions back all the same.
    if (m_analysis && !m_concluded) {
        delete m_analysis;
        restoreDirections(m_app.database(), m_dispersionId, m_ownDirections);
        m_app.ui().setBusy(false);
        m_app.ui().setStatusText(QString::fromLatin1(kReadyText));
    }
}

void ScreeningRun::refuse(const QString& message)
{
    m_result.refused = true;
    m_result.summary = message;
    m_app.ui().message(message);
    QTimer::singleShot(0, this, &ScreeningRun::finished);
}

// The checks come in this order: folder, ids, lock, then the saved directions. A failed read
// releases the lock before refusing, so no run folder stays held.
void ScreeningRun::start()
{
    Platform& ui = m_app.ui();
    if (!usableOutputFolder(m_outputFolder))
        return refuse(QString::fromLatin1(kInvalidFolder));
    if (m_trafficId <= 0 || m_dispersionId <= 0)
        return refuse(QStringLiteral("Please choose a traffic scenario and a dispersion scenario."));
    m_lock = std::make_unique<RunFolderLock>(m_app.appFolder);
    if (!m_lock->acquired())
        return refuse(m_lock->refusal());

    // Each saved row keeps the met_Id and direction exactly as read, and they are written back
    // unchanged.
    bool read = false;
    for (const QVariantList& row :
         db::fetchAll(m_app.database(),
                      QStringLiteral("SELECT met_Id, amb_winddirection FROM met_data WHERE dispersion_id = ?"),
                      {m_dispersionId}, &read))
        m_ownDirections.append({row.value(0), row.value(1)});
    if (!read) {
        m_lock.reset();
        return refuse(QStringLiteral("The wind directions of the dispersion scenario cannot be read."));
    }

    emit begun();
    ui.setBusy(true);
    m_app.setCurrentTrafficId(m_trafficId);
    m_app.setCurrentDispersionId(m_dispersionId);
    m_progress.status(QStringLiteral("Runnning Traffic Scenario"));
    ui.setStatusText(QStringLiteral("Running Screening Analysis.....PLEASE WAIT"));

    // Copy paths are kept by run index because ended receives only the outcome and must find the
    // copy that prepare named for that run.
    m_byRun = QList<std::optional<DirectionRun>>(kScreeningRuns);
    m_copyPaths = QStringList(kScreeningRuns);
    BatchAnalysis::Plan plan;
    plan.trafficId = m_trafficId;
    plan.runs = kScreeningRuns;
    plan.prepare = [this](int run) { return prepare(run); };
    plan.ended = [this](int run, const StepOutcome& outcome) { return ended(run, outcome); };
    m_analysis = new BatchAnalysis(m_app, m_jobs, std::move(plan), this);
    connect(m_analysis, &BatchAnalysis::finished, this, &ScreeningRun::conclude);
    m_analysis->start();
}

// degrees is run * 10, so run 3 stores 30 degrees and names an "S" copy with 30. The direction
// must be in the database before the batch writes this run's input file, which it does right after
// prepare.
PreparedRun ScreeningRun::prepare(int run)
{
    if (run == 0)
        m_progress.status(QStringLiteral("Runnning Scenario 1 of %1").arg(kScreeningRuns));
    PreparedRun prepared;
    const int degrees = run * 10;
    m_progress.current(QStringLiteral("%1 Degrees").arg(degrees));
    m_progress.status(QStringLiteral("Runnning Scenario %1 of %2").arg(run + 1).arg(kScreeningRuns));
    m_progress.run(run + 1, kScreeningRuns);
    showPendingProblem();
    if ((m_result.cancelled = m_analysis->cancelled())) {
        prepared.stop = true;
    } else if (!storeDirection(m_app.database(), m_dispersionId, degrees)) {
        prepared.problem = QStringLiteral("The wind direction could not be stored.");
    } else {
        prepared.dispersionId = m_dispersionId;
        prepared.copyPath = m_copyPaths[run] =
            reportCopyPath(m_outputFolder, QStringLiteral("S"), degrees, m_app.ui());
    }
    return prepared;
}

bool ScreeningRun::ended(int run, const StepOutcome& dispersion)
{
    if (dispersion.cancelled) {
        m_result.cancelled = true;
        return false;
    }
    // The same scenario fails the same way for every direction.
    if (dispersion.inputNotWritten) {
        m_result.failure = dispersion.problem;
        return false;
    }
    // A record is kept for every ended run, failed ones included. highest is read only from a
    // successful copy, and it stays empty when the file cannot be read or holds no number in the
    // counted lines.
    DirectionRun direction;
    direction.degrees = run * 10;
    direction.problem = dispersion.problem;
    if (dispersion.ok()) {
        direction.copyPath = m_copyPaths.at(run);
        ++m_result.reportCount;
        direction.highest = highestConcentrationInFile(direction.copyPath);
    }
    if (!direction.problem.isEmpty())
        m_pendingProblem = QStringLiteral("%1 Degrees: %2").arg(direction.degrees).arg(direction.problem);
    m_byRun[run] = direction;
    return true;
}

void ScreeningRun::showPendingProblem()
{
    if (!m_pendingProblem.isEmpty())
        m_progress.status(std::exchange(m_pendingProblem, QString()));
}

// Through value_or(0.0), only values above 0 become the maximum. A tie keeps the earlier
// direction: 12 at 20 degrees and again at 50 keeps 20.
void ScreeningRun::conclude()
{
    Platform& ui = m_app.ui();
    if (m_analysis->trafficCancelled())
        m_result.cancelled = true;
    else if (m_result.failure.isEmpty())
        m_result.failure = m_analysis->failure();
    for (const std::optional<DirectionRun>& direction : std::as_const(m_byRun)) {
        if (!direction)
            continue;
        m_result.runs.append(*direction);
        if (direction->highest && *direction->highest > m_result.maximum.value_or(0.0)) {
            m_result.maximum = direction->highest;
            m_result.maximumDirection = direction->degrees;
        }
    }
    // A failed restore is only reported; the analysis still concludes and frees the lock.
    if (!restoreDirections(m_app.database(), m_dispersionId, m_ownDirections))
        ui.message(QStringLiteral("The scenario's own wind direction could not be stored back."));
    m_lock.reset();
    // Keeps the destructor from deleting the batch and restoring the directions a second time.
    m_concluded = true;
    m_progress.current(QString());
    m_progress.status(m_result.complete() ? QStringLiteral("Screening analysis completed")
                                          : QStringLiteral("Screening analysis stopped"));
    m_result.summary = summaryOf(m_result);
    emit concluding();
    ui.message(m_result.summary);
    ui.setBusy(false);
    ui.setStatusText(QString::fromLatin1(kReadyText));
    emit finished();
}

// Blocks in a local event loop until finished(). A refusal is queued, so quit comes after exec()
// has been entered.
ScreeningResult runScreening(AppContext& app, qint16 trafficId, qint16 dispersionId, const QString& outputFolder,
                             const AnalysisProgress& progress, int jobs)
{
    ScreeningRun run(app, trafficId, dispersionId, outputFolder, progress, jobs);
    QEventLoop loop;
    QObject::connect(&run, &ScreeningRun::finished, &loop, &QEventLoop::quit);
    run.start();
    loop.exec();
    return run.result();
}

namespace {

// Text holding a comma or a quote is wrapped in quotes, with inner quotes doubled: a"b,c becomes
// "a""b,c". Other text passes through unchanged.
QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

// Writes one line per recorded run in run order. An empty highest leaves the middle field blank,
// and only the copy's file name is written, which is empty when no report was copied.
QStringList screeningCsv(const ScreeningResult& result)
{
    QStringList lines{QStringLiteral("direction,highest_concentration,copy")};
    for (const DirectionRun& run : result.runs)
        lines << QStringLiteral("%1,%2,%3")
                     .arg(run.degrees)
                     .arg(run.highest ? shortestText(*run.highest) : QString())
                     .arg(csvField(QFileInfo(run.copyPath).fileName()));
    return lines;
}

} // namespace quarvo::analyses
