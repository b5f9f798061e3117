// quarvo-cli: the command-line companion of QUARVO, for scripted use of the
// scenario database, the writers and the runs.

#include "clicommon.h"

#include <QCoreApplication>

using namespace quarvo::cli;

namespace {

// The entries of each command file are joined in a fixed order; the usage text follows that order,
// and lookup by name takes the first match.
QList<CommandEntry> allCommands()
{
    return databaseCommands() + trafficCommands() + dispersionCommands() + importCommands() + emissionCommands() + studyCommands()
           + analysisCommands();
}

void printUsage()
{
    printError(QStringLiteral("usage: quarvo-cli COMMAND [ARGS]"));
    for (const CommandEntry& c : allCommands())
        printError(QStringLiteral("  quarvo-cli %1").arg(QString::fromLatin1(c.usage)));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QUARVO"));
    // mid(1) drops the program's own path, leaving the command name first.
    QStringList args = application.arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("help")) {
        printUsage();
        // No command at all is a usage error, exit 2; asking for help prints the same text but
        // exits 0.
        return args.isEmpty() ? UsageError : Ok;
    }
    const QString name = args.takeFirst();
    for (const CommandEntry& c : allCommands()) {
        if (name != QLatin1String(c.name))
            continue;
        try {
            // CommandLine is built inside the try, so its usage errors, as well as those the
            // command throws, are caught below.
            return c.run(CommandLine(QString::fromLatin1(c.usage), args));
        } catch (const UsageFailure& failure) {
            // Only UsageFailure is caught; the message names the command and is followed by its
            // usage line.
            printError(QStringLiteral("quarvo-cli %1: %2").arg(name, QString::fromStdString(failure.what())));
            printError(QStringLiteral("usage: quarvo-cli %1").arg(QString::fromLatin1(c.usage)));
            return UsageError;
        }
    }
    printError(QStringLiteral("quarvo-cli: unknown command %1").arg(name));
    printUsage();
    return UsageError;
}
