#include "textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quarvo::textfile {

bool writeLines(const QString& path, const QStringList& lines, QString* error, Encoding encoding)
{
    QByteArray content;
    for (const QString& line : lines) {
        content += encoding == Encoding::FileNames ? QFile::encodeName(line) : line.toLatin1();
        content += "\r\n";
    }
    // A device, a pipe or a folder under the name is never replaced by a file.
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isFile()) {
        if (error)
            *error = QStringLiteral("%1 exists and is not a regular file").arg(path);
        return false;
    }
    // Written beside the target and renamed over it, so that a failed write
    // leaves the old file as it was. Not flushed to disk: these are files a
    // run or the user writes again at will, and a flush per file would
    // dominate the time of a run.
    QTemporaryFile file(existing.absolutePath() + QStringLiteral("/.quarvo-XXXXXX"));
    if (!file.open() || file.write(content) != content.size() || !file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QFileDevice::Permissions permissions =
        existing.exists() ? existing.permissions()
                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    file.setPermissions(permissions);
    file.close();
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    file.setAutoRemove(false);
    return true;
}

bool readLines(const QString& path, QStringList* lines, QString* error, Encoding encoding)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    lines->clear();
    QByteArray content = file.readAll();
    if (content.endsWith("\r\n"))
        content.chop(2);
    else if (content.endsWith('\n'))
        content.chop(1);
    if (content.isEmpty() && file.size() == 0)
        return true;
    for (QByteArray line : content.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        *lines << (encoding == Encoding::FileNames ? QFile::decodeName(line) : QString::fromLatin1(line));
    }
    return true;
}

} // namespace quarvo::textfile
