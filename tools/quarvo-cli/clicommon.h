#pragma once
// Shared pieces of the quarvo-cli commands: the command line of a command,
// exit statuses, number options checked as their boxes check them, and the
// opened database.

#include "core/appcontext.h"
#include "platform/coreplatform.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace quarvo::cli {

enum ExitStatus { Ok = 0, Refused = 1, UsageError = 2 };

// A usage or file error: one line on stderr, exit status 2.
struct UsageFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
    explicit UsageFailure(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// The options and words of one command, as its usage line declares them:
// "--name VALUE" an option with a value, "--name" alone a switch, "[...]"
// optional, any other word a positional argument. Unknown options, missing
// values, missing required options and stray words are usage errors.
class CommandLine {
public:
    CommandLine(const QString& usage, const QStringList& arguments);

    QString value(const QString& name) const; // empty when an optional one is absent
    bool isSet(const QString& name) const;
    const QStringList& words() const { return m_words; }

    // A scenario id: a whole number from 1 to 32767.
    qint16 scenarioId(const QString& name) const;
    // A whole number within [minimum, maximum]; `fallback` when absent.
    int wholeNumber(const QString& name, int minimum, int maximum, int fallback) const;
    // A box value as a plain decimal (digits and at most one point) of at
    // most `width` characters, as the box it stands for takes it; a null
    // text when absent.
    QString decimalText(const QString& name, int width) const;

private:
    QCommandLineParser m_parser;
    QStringList m_words;
};

// A process-wide state on an opened database file; throws a UsageFailure
// when the file cannot be opened.
class Session {
public:
    Session(const QString& appFolder, const QString& databasePath);
    ~Session();
    AppContext& state() { return m_state; }
    CorePlatform& platform() { return m_platform; }

private:
    CorePlatform m_platform;
    AppContext m_state;
};

void printLine(const QString& text);
void printError(const QString& text);

using Command = int (*)(const CommandLine&);
struct CommandEntry {
    const char* name;
    const char* usage; // the command's name, then its options and words
    Command run;
};

// Each command file adds its entries.
QList<CommandEntry> databaseCommands();
QList<CommandEntry> trafficCommands();
QList<CommandEntry> dispersionCommands();
QList<CommandEntry> importCommands();
QList<CommandEntry> emissionCommands();
QList<CommandEntry> studyCommands();
QList<CommandEntry> analysisCommands();

} // namespace quarvo::cli
