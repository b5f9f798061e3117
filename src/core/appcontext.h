#pragma once
// The context every store, writer, run and window works in: the application
// folder, the open database connection, the platform, the options, and the
// current scenario ids, whose changes are announced.

#include "platform/platform.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>

namespace quarvo {

class AppContext : public QObject {
    Q_OBJECT
public:
    QString appFolder;      // folder of the program file, no trailing "/"
    QString connectionName; // the one shared database connection
    Platform* platform = nullptr;

    RunWindowStyle runWindowStyle = RunWindowStyle::Hidden;
    int showGettingStarted = 0;
    QString chosenDirectory;

    // The pause before a model starts; the application keeps 20 s, tests 0.
    int launchPauseMs = 20000;

    // The scenarios the windows and runs work on.
    qint16 currentTrafficId() const { return m_currentTrafficId; }
    qint16 currentDispersionId() const { return m_currentDispersionId; }
    qint32 requestedEmissionId() const { return m_requestedEmissionId; }
    void setCurrentTrafficId(qint16 id)
    {
        if (id != m_currentTrafficId)
            emit currentTrafficIdChanged(m_currentTrafficId = id);
    }
    void setCurrentDispersionId(qint16 id)
    {
        if (id != m_currentDispersionId)
            emit currentDispersionIdChanged(m_currentDispersionId = id);
    }
    void setRequestedEmissionId(qint32 id)
    {
        if (id != m_requestedEmissionId)
            emit requestedEmissionIdChanged(m_requestedEmissionId = id);
    }

    // A model run of this application is under way. The runs share the
    // application folder, so there is at most one; windows offer no other
    // run meanwhile.
    bool runUnderWay() const { return m_runsUnderWay > 0; }
    void runStarted()
    {
        if (m_runsUnderWay++ == 0)
            emit runUnderWayChanged(true);
    }
    void runEnded()
    {
        if (m_runsUnderWay > 0 && --m_runsUnderWay == 0)
            emit runUnderWayChanged(false);
    }

    QSqlDatabase database() const { return QSqlDatabase::database(connectionName, false); }
    QString appFile(const QString& name) const
    {
        return appFolder.endsWith(QLatin1Char('/')) ? appFolder + name : appFolder + QLatin1Char('/') + name;
    }
    QString helpFolder() const { return appFile(QStringLiteral("help")); }
    Platform& ui() const { return *platform; }

signals:
    void currentTrafficIdChanged(qint16 id);
    void currentDispersionIdChanged(qint16 id);
    void requestedEmissionIdChanged(qint32 id);
    void runUnderWayChanged(bool underWay);

private:
    qint16 m_currentTrafficId = 0;
    qint16 m_currentDispersionId = 0;
    qint32 m_requestedEmissionId = 0;
    int m_runsUnderWay = 0;
};

// The application's run state for as long as it lives.
class RunUnderWay {
public:
    explicit RunUnderWay(AppContext& app) : m_app(app) { m_app.runStarted(); }
    ~RunUnderWay() { m_app.runEnded(); }
    RunUnderWay(const RunUnderWay&) = delete;
    RunUnderWay& operator=(const RunUnderWay&) = delete;

private:
    AppContext& m_app;
};

} // namespace quarvo
