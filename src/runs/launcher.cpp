/*
 * Runs a batch file of the application folder to its end for a waiting caller, and keeps a lock
 * file in that folder so that a second run there is refused. The platform's run is begun before
 * the launch pause, so Cancel reaches both the pause and the batch run.
 */
#include "launcher.h"
#include "core/appcontext.h"

#include <QDir>
#include <QLockFile>
#include <memory>

namespace quarvo {

struct RunFolderLock::Lock {
    explicit Lock(const QString& path) : file(path) {}
    QLockFile file;
    bool held = false;
};

RunFolderLock::RunFolderLock(const QString& appFolder)
    : m_lock(new Lock(QDir(appFolder).filePath(QStringLiteral("quarvo.run.lock")))), m_folder(appFolder)
{
    m_lock->file.setStaleLockTime(0); // a lock left by a run that died is taken over
    m_lock->held = m_lock->file.tryLock(0);
}

RunFolderLock::~RunFolderLock()
{
    if (m_lock->held)
        m_lock->file.unlock();
    delete m_lock;
}

bool RunFolderLock::acquired() const
{
    return m_lock->held;
}

QString RunFolderLock::refusal() const
{
    return QStringLiteral("Another model run is under way in the folder %1. Please wait until it has ended.").arg(m_folder);
}

BatchRunResult launchAndWait(AppContext& app, const QString& batchName, const QStringList& staleOutputs)
{
    Platform& ui = app.ui();
    ui.beginRun();
    // The deleter calls endRun on every return, including the return after a cancelled pause.
    const std::unique_ptr<Platform, void (*)(Platform*)> endRun(&ui, [](Platform* p) { p->endRun(); });
    ui.processEvents();
    if (!ui.pause(app.launchPauseMs)) {
        BatchRunResult result;
        result.cancelled = true;
        return result;
    }
    // The pause is 0 here because it was already waited out above.
    BatchRun run(ui, {app.appFolder, batchName, staleOutputs, 0, app.runWindowStyle});
    ui.processEvents();
    return waitForBatchRun(run);
}

} // namespace quarvo
