#include "startup.h"
#include "core/appcontext.h"
#include "db/database.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <unistd.h>

namespace quarvo {

namespace {
const QByteArray kActivate = QByteArrayLiteral("activate\n");
}

QString singleInstanceKey(const QProcessEnvironment& environment)
{
    QString user = environment.value(QStringLiteral("USER"));
    if (user.isEmpty())
        user = QString::number(::getuid());
    // One copy per user and display session: a copy started on another
    // display opens its own window there.
    QString session = environment.value(QStringLiteral("WAYLAND_DISPLAY"));
    if (session.isEmpty())
        session = environment.value(QStringLiteral("DISPLAY"));
    if (session.isEmpty())
        session = environment.value(QStringLiteral("XDG_SESSION_ID"));
    QString name = QStringLiteral("quarvo-%1-%2").arg(user, session.isEmpty() ? QStringLiteral("console") : session);
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    name.replace(unsafe, QStringLiteral("_"));
    // The user's runtime folder, where no other user can take the name; a
    // bare name lands in the shared temporary folder.
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(name);
    return name;
}

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), m_key(key) {}

bool SingleInstance::claim()
{
    {
        QLocalSocket socket;
        socket.connectToServer(m_key);
        if (socket.waitForConnected(500)) {
            socket.write(kActivate);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return false;
        }
    }
    // No copy answers: a socket file left by a copy that crashed is stale.
    QLocalServer::removeServer(m_key);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_key))
        return true; // still run; only the activation of this copy is lost
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->readAll().contains("activate"))
                    emit activationRequested();
            });
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
    return true;
}

bool openDatabaseConnection(AppContext& state)
{
    QString error;
    const QString path = state.appFile(QString::fromLatin1(db::kDatabaseFileName));
    const QSqlDatabase database = db::openExisting(path, state.connectionName, &error);
    if (!database.isOpen()) {
        state.ui().message(QStringLiteral("Error in connecting to Database"));
        return false;
    }
    return true;
}

bool connectOrReport(AppContext& state)
{
    if (openDatabaseConnection(state))
        return true;
    state.ui().message(QStringLiteral("Error in connecting the data base"), MessageIcon::Critical);
    return false;
}

} // namespace quarvo
