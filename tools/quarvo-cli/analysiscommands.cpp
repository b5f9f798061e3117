/*
 * Implements the screen, multi-hour and convert-output commands of the command-line tool and lists
 * them with their usage text. Each command reads its options through CommandLine, whose readers
 * throw UsageFailure on bad values. It then opens a Session on quarvo.db in the application folder
 * (convert-output needs no database), runs the analysis while a RunGuard is alive, prints results
 * to stdout and problems to stderr, and returns Ok or Refused. The usage strings are in the form
 * CommandLine's constructor reads to learn which options exist, which take a value and which are
 * required.
 */
#include "clicommon.h"
#include "runguard.h"
#include "analyses/multihour.h"
#include "analyses/screening.h"
#include "analyses/trafficoutput.h"
#include "runs/textfile.h"

#include <QFileInfo>
#include <QSet>

namespace quarvo::cli {

namespace {

using namespace quarvo::analyses;

// Made absolute so that folders derived from it do not depend on the working directory.
QString appDirOf(const CommandLine& args) { return QFileInfo(args.value(QStringLiteral("app-dir"))).absoluteFilePath(); }

// The output folder: the given one, or the application folder.
QString outputFolderOf(const CommandLine& args, const QString& appDir)
{
    const QString given = args.value(QStringLiteral("out-dir"));
    // The trailing slash lets callers append file names directly. A relative --out-dir is resolved
    // against the working directory.
    return (given.isEmpty() ? appDir : QFileInfo(given).absoluteFilePath()) + QLatin1Char('/');
}

// How many dispersion runs go at once, each in a worker folder of its own.
int jobsOf(const CommandLine& args) { return args.wholeNumber(QStringLiteral("jobs"), 1, 32, 1); }

// screen: what Run Screening does for the two scenarios.
int screenCommand(const CommandLine& args)
{
    const QString appDir = appDirOf(args);
    const qint16 trafficId = args.scenarioId(QStringLiteral("traffic-id"));
    const qint16 dispersionId = args.scenarioId(QStringLiteral("dispersion-id"));
    // At most 3,600,000 ms (one hour), and 0 when not given.
    const int pauseMs = args.wholeNumber(QStringLiteral("pause-ms"), 0, 3600000, 0);
    const QString csv = args.value(QStringLiteral("csv"));
    const int jobs = jobsOf(args);
    Session session(appDir, appDir + QStringLiteral("/quarvo.db"));
    // Set after the Session is built, because its constructor resets the pause to 0.
    session.state().launchPauseMs = pauseMs;
    // The guard lives until the command returns. The reason it holds is printed at the end but
    // does not by itself change the exit code.
    const RunGuard guard(session.platform(), 0);
    const ScreeningResult result =
        runScreening(session.state(), trafficId, dispersionId, outputFolderOf(args, appDir), {}, jobs);
    if (result.refused)
        return Refused; // the reason went to stderr
    for (const DirectionRun& run : result.runs) {
        // One line per direction: the degrees, the highest value or "-", and the copy's file name
        // or "-".
        printLine(QStringLiteral("%1 %2 %3")
                      .arg(run.degrees)
                      .arg(run.highest ? shortestText(*run.highest) : QStringLiteral("-"))
                      .arg(run.copyPath.isEmpty() ? QStringLiteral("-") : QFileInfo(run.copyPath).fileName()));
        if (!run.problem.isEmpty())
            printError(QStringLiteral("%1 Degrees: %2").arg(run.degrees).arg(run.problem));
    }
    if (result.maximum)
        printLine(QStringLiteral("maximum %1 at %2").arg(shortestText(*result.maximum)).arg(result.maximumDirection));
    else
        printLine(QStringLiteral("maximum none"));
    QString error;
    // The table is written only when --csv was given. A failed write refuses the command even if
    // every run succeeded.
    if (!csv.isEmpty() && !textfile::writeLines(csv, screeningCsv(result), &error)) {
        printError(QStringLiteral("The table cannot be written to %1: %2").arg(csv, error));
        return Refused;
    }
    if (!guard.reason().isEmpty())
        printError(guard.reason());
    // Ok needs a complete result and exactly kScreeningRuns reports.
    return result.complete() && result.reportCount == kScreeningRuns ? Ok : Refused;
}

// multi-hour: what Run Simulation does with the given scenarios checked.
int multiHourCommand(const CommandLine& args)
{
    const QString appDir = appDirOf(args);
    const qint16 trafficId = args.scenarioId(QStringLiteral("traffic-id"));
    const int pauseMs = args.wholeNumber(QStringLiteral("pause-ms"), 0, 3600000, 0);
    const int jobs = jobsOf(args);
    QSet<int> wanted;
    // A missing or empty --dispersion-ids splits into one empty word, which fails toInt and raises
    // a usage failure, as does the empty item in "3,,4". Repeated ids collapse in the set.
    for (const QString& word : args.value(QStringLiteral("dispersion-ids")).split(QLatin1Char(','))) {
        bool ok = false;
        const int id = word.trimmed().toInt(&ok);
        // 32767 is the largest qint16, the type the scenario ids are compared against.
        if (!ok || id < 1 || id > 32767)
            throw UsageFailure(QStringLiteral("--dispersion-ids takes scenario ids separated by commas, not \"%1\"").arg(word));
        wanted.insert(id);
    }
    Session session(appDir, appDir + QStringLiteral("/quarvo.db"));
    session.state().launchPauseMs = pauseMs;
    bool read = false;
    QList<ScenarioEntry> entries = loadScenarioEntries(session.state(), &read);
    if (!read) {
        printError(QStringLiteral("The dispersion scenarios cannot be read."));
        return Refused;
    }
    // Checks exactly the entries whose ids were asked for and strikes each id it finds, so
    // whatever stays in wanted names no scenario.
    for (ScenarioEntry& entry : entries) {
        entry.checked = wanted.contains(entry.dispersionId);
        wanted.remove(entry.dispersionId);
    }
    if (!wanted.isEmpty()) {
        // Only one unknown id is reported, whichever one the set yields first.
        printError(QStringLiteral("No dispersion scenario has the id %1.").arg(*wanted.constBegin()));
        return Refused;
    }
    const RunGuard guard(session.platform(), 0);
    const MultiHourResult result = runMultiHour(session.state(), trafficId, entries, outputFolderOf(args, appDir), {}, jobs);
    if (result.refused)
        return Refused;
    for (const EntryRun& run : result.runs) {
        if (!run.copyPath.isEmpty())
            printLine(run.copyPath);
        if (!run.problem.isEmpty())
            printError(QStringLiteral("Scenario %1: %2").arg(run.position).arg(run.problem));
    }
    if (!guard.reason().isEmpty())
        printError(guard.reason());
    // Ok only when the result is complete and every checked scenario produced a report.
    return result.complete() && result.reportCount == result.checkedCount ? Ok : Refused;
}

// convert-output: Convert, waiting for the converter.
int convertOutputCommand(const CommandLine& args)
{
    const QString appDir = appDirOf(args);
    const QString given = args.value(QStringLiteral("file")).trimmed();
    // An empty --file stays empty rather than being turned into a path.
    const QString file = given.isEmpty() ? given : QFileInfo(given).absoluteFilePath();
    // The conversion needs the application folder's converter, not the database.
    CorePlatform platform;
    AppContext app;
    app.appFolder = appDir;
    app.platform = &platform;
    const RunGuard guard(platform, 0);
    const QString failure = convertAndWait(app, file);
    if (!failure.isEmpty()) {
        printError(failure);
        return Refused;
    }
    printLine(binaryNameFor(file));
    return Ok;
}

} // namespace

// The first word of each usage string is the command name, which declarationOf skips when it
// builds the option declarations.
QList<CommandEntry> analysisCommands()
{
    return {
        {"screen",
         "screen --app-dir DIR --traffic-id T --dispersion-id D [--out-dir DIR2] [--pause-ms MS] [--csv FILE] [--jobs N]",
         screenCommand},
        {"multi-hour", "multi-hour --app-dir DIR --traffic-id T --dispersion-ids D1,D2,... [--out-dir DIR2] [--pause-ms MS] [--jobs N]",
         multiHourCommand},
        {"convert-output", "convert-output --app-dir DIR --file F", convertOutputCommand},
    };
}

} // namespace quarvo::cli
