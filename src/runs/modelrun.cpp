#include "modelrun.h"
#include "runfolderlock.h"
#include "core/appcontext.h"

#include <QEventLoop>
#include <QFileInfo>

namespace quarvo {

namespace {
const char* const kReadyText = "QUARVO Version 1.0";
} // namespace

ModelRun::ModelRun(AppContext& app, RunView* view, ModelRunSteps steps, QObject* parent)
    : QObject(parent), m_app(app), m_view(view), m_steps(std::move(steps))
{
}

ModelRun::~ModelRun()
{
    m_batch.reset(); // ends programs still running
    if (m_finished || !m_lock)
        return;
    // Ended before its end (the application closing): what the run changed
    // on screen is put back.
    if (m_steps.busy && m_underWay)
        m_app.ui().setBusy(false);
    m_app.ui().setStatusText(QString::fromLatin1(kReadyText));
    if (m_runBegun)
        m_app.ui().endRun(m_run);
}

void ModelRun::start()
{
    Platform& ui = m_app.ui();
    m_lock = std::make_unique<RunFolderLock>(m_app.appFolder);
    if (!m_lock->acquired()) {
        m_result.refused = true;
        m_result.failure = m_lock->refusal();
        ui.message(m_result.failure);
        m_finished = true;
        emit finished();
        return;
    }
    m_underWay = std::make_unique<RunUnderWay>(m_app);
    if (m_view) {
        m_view->setRunControlsEnabled(false);
        if (m_steps.clearsRunFile)
            m_view->setRunFile(QString());
        m_view->showProgress();
    }
    if (m_steps.busy)
        ui.setBusy(true);
    ui.setStatusText(m_steps.runningText);
    if (m_steps.makeCurrent)
        m_steps.makeCurrent();

    // A scenario that cannot be written stops the run: the model would
    // otherwise read the input file of an earlier run.
    const QString input = m_steps.writeInput(&m_result.failure);
    if (input.isEmpty()) {
        finish();
        return;
    }
    if (m_view)
        m_view->setRunFile(input);
    QString error;
    if (!m_steps.writeRunFiles(&error)) {
        m_result.failure = m_steps.runFilesFailure.arg(error);
        ui.message(m_result.failure);
        finish();
        return;
    }

    m_run = ui.beginRun();
    m_runBegun = true;
    m_result.launched = true;
    m_batch = std::make_unique<BatchRun>(
        ui, BatchRunRequest{m_app.appFolder, m_steps.batchName, m_steps.staleOutputs, m_app.launchPauseMs,
                            m_app.runWindowStyle});
    connect(m_batch.get(), &BatchRun::finished, this, &ModelRun::programsEnded, Qt::QueuedConnection);
    m_batch->start();
}

void ModelRun::programsEnded()
{
    Platform& ui = m_app.ui();
    const BatchRunResult& run = m_batch->result();
    m_result.started = run.started;
    m_result.modelRan = run.started && run.startFailures.isEmpty() && !run.cancelled;
    m_result.cancelled = run.cancelled;
    m_result.programFailures = run.programFailures;
    if (!run.startFailures.isEmpty()) {
        m_result.failure = run.startFailures.join(QLatin1Char('\n'));
        ui.message(m_result.failure);
    }
    // A run that never started leaves the previous outputs as they were.
    if (!run.started) {
        finish();
        return;
    }
    if (!m_steps.outputText.isEmpty())
        ui.setStatusText(m_steps.outputText);
    if (m_steps.afterPrograms)
        m_steps.afterPrograms(m_result);
    if (m_view)
        m_view->setRunControlsEnabled(true);
    if (m_steps.opensReport(m_result))
        ui.showTextFile(m_steps.reportPath, false);
    finish();
}

void ModelRun::finish()
{
    m_lock.reset();
    m_underWay.reset();
    if (m_view)
        m_view->setRunControlsEnabled(true);
    m_app.ui().setStatusText(QString::fromLatin1(kReadyText));
    if (m_steps.busy)
        m_app.ui().setBusy(false);
    if (m_view)
        m_view->closeProgress();
    m_finished = true;
    emit finished();
    // The run ends for the platform last, so that an Exit waiting for its
    // end comes after everything the run and its window do at the end.
    if (m_runBegun) {
        m_app.ui().endRun(m_run);
        m_runBegun = false;
    }
}

const ModelRunResult& waitForModelRun(ModelRun& run)
{
    QEventLoop loop;
    QObject::connect(&run, &ModelRun::finished, &loop, &QEventLoop::quit);
    run.start();
    if (!run.isFinished())
        loop.exec();
    return run.result();
}

} // namespace quarvo
