#pragma once
// One run at a time in an application folder.

#include <QString>

namespace quarvo {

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
