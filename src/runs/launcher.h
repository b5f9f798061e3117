#pragma once
// Launch and wait: runs a batch file of the application folder and waits
// until every program on it has ended.

#include "batchrun.h"

#include <QString>
#include <QStringList>

namespace quarvo {

class AppContext;

// Lets window events run, pauses for the application's launch pause, then
// removes the previous run's outputs `staleOutputs` (names in the application
// folder), runs the batch file's lines under /bin/sh (carriage returns
// removed) in the application folder, in the run window style, and waits for
// the end. A run cancelled during the pause starts nothing and removes
// nothing.
BatchRunResult launchAndWait(AppContext& app, const QString& batchName, const QStringList& staleOutputs = {});

// The exclusive use of an application folder by one run at a time, across
// programs: a second run in the same folder is refused while one is under way.
class RunFolderLock {
public:
    explicit RunFolderLock(const QString& appFolder);
    ~RunFolderLock();
    RunFolderLock(const RunFolderLock&) = delete;
    RunFolderLock& operator=(const RunFolderLock&) = delete;
    bool acquired() const;
    // The message for a run that did not get the folder.
    QString refusal() const;

private:
    struct Lock;
    Lock* m_lock;
    QString m_folder;
};

} // namespace quarvo
