#pragma once
// The process-wide values that start-up leaves behind and every window and
// writer reads: the application folder, the open database connection, the
// batch-run flag, the current scenario ids and the options.

#include "platform/platform.h"

#include <QDir>
#include <QSqlDatabase>
#include <QString>

namespace quarvo {

struct AppState {
    QString appFolder;          // folder of the program file, no trailing "/"
    QString connectionName;     // the one shared database connection
    Platform* platform = nullptr;

    qint16 currentTrafficId = 0;
    qint16 currentDispersionId = 0;
    qint32 requestedEmissionId = 0;
    RunWindowStyle runWindowStyle = RunWindowStyle::Hidden;
    int showGettingStarted = 0;
    QString chosenDirectory;

    // The pause before a model starts; the application keeps 20 s, tests 0.
    int launchPauseMs = 20000;

    QSqlDatabase database() const { return QSqlDatabase::database(connectionName, false); }
    QString appFile(const QString& name) const
    {
        return appFolder.endsWith(QLatin1Char('/')) ? appFolder + name : appFolder + QLatin1Char('/') + name;
    }
    QString helpFolder() const { return appFile(QStringLiteral("help")); }
    Platform& ui() const { return *platform; }
};

} // namespace quarvo
