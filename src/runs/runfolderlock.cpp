/*
 * Holds quarvo.run.lock in an application folder for the life of the object. The lock is tried
 * once, without waiting, in the constructor.
 */
#include "runfolderlock.h"

#include <QDir>
#include <QLockFile>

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
    // A timeout of 0 makes one attempt and returns at once; a refused lock leaves held false.
    m_lock->held = m_lock->file.tryLock(0);
}

RunFolderLock::~RunFolderLock()
{
    // Only a lock that was taken is released.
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

} // namespace quarvo
