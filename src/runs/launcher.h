#pragma once
// Launch and wait: runs a batch file of the application folder and waits
// until every program on it has ended.

#include <QString>
#include <QStringList>

namespace quarvo {

struct AppState;

struct BatchRunResult {
    bool started = false;   // false: the batch file itself could not be run
    bool cancelled = false; // ended early, or not started, by Cancel
    // One sentence per program that could not be started, naming it.
    QStringList startFailures;
};

// Lets window events run, pauses for the application's launch pause, then
// runs the batch file's lines under /bin/sh (carriage returns removed) in the
// application folder, in the run window style, and waits for the end.
BatchRunResult launchAndWait(AppState& app, const QString& batchName);

// The program a batch file line starts: its first word, unquoted.
QString programOfLine(const QString& line);

} // namespace quarvo
