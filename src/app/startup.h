#pragma once
// Start-up: the single running copy and the database connection.

#include <QObject>
#include <QProcessEnvironment>
#include <QString>

class QLocalServer;

namespace quarvo {

class AppContext;

// The first copy listens on a local socket; a later copy asks it to bring
// its main window forward and then ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    // True when this is the only copy; false after the running copy was asked
    // to show itself.
    bool claim();

signals:
    void activationRequested();

private:
    QString m_key;
    QLocalServer* m_server = nullptr;
};

// The socket shared by every copy the same user starts on one display, in
// the user's runtime folder where there is one.
QString singleInstanceKey(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// Opens {app}/quarvo.db as the shared connection; on failure shows "Error in
// connecting to Database" and returns false. A missing file is not created.
bool openDatabaseConnection(AppContext& state);

// Opens the connection; when that fails, follows its message with "Error in
// connecting the data base" (critical) and returns false: the program ends.
bool connectOrReport(AppContext& state);

} // namespace quarvo
