#pragma once
// Shared pieces of the quarvo-cli commands: arguments, exit statuses and the
// opened database.

#include "app/appstate.h"
#include "platform/coreplatform.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace quarvo::cli {

enum ExitStatus { Ok = 0, Refused = 1, UsageError = 2 };

// A usage or file error: one line on stderr, exit status 2.
struct UsageFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "--name value" pairs and the plain words around them.
class Arguments {
public:
    explicit Arguments(const QStringList& args);
    QString value(const QString& name) const;       // throws when missing
    QString optional(const QString& name, const QString& fallback = {}) const;
    int integer(const QString& name) const;         // throws when missing or not a number
    int optionalInteger(const QString& name, int fallback) const;
    const QStringList& words() const { return m_words; }

private:
    QHash<QString, QString> m_values;
    QStringList m_words;
};

// A process-wide state on an opened database file; throws a UsageFailure
// when the file cannot be opened.
class Session {
public:
    Session(const QString& appFolder, const QString& databasePath);
    ~Session();
    AppState& state() { return m_state; }
    CorePlatform& platform() { return m_platform; }

private:
    CorePlatform m_platform;
    AppState m_state;
};

void printLine(const QString& text);
void printError(const QString& text);

using Command = int (*)(const Arguments&);
struct CommandEntry {
    const char* name;
    const char* usage;
    Command run;
};

// Each command file adds its entries.
QList<CommandEntry> databaseCommands();
QList<CommandEntry> trafficCommands();
QList<CommandEntry> dispersionCommands();

} // namespace quarvo::cli
