#include "launcher.h"
#include "app/appstate.h"
#include "textfile.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

namespace quarvo {

namespace {

QString singleQuoted(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Each line runs as it stands; a status of 126 (not executable) or 127 (not
// found) is noted so that the run can say which program did not start.
QString scriptFor(const QStringList& lines)
{
    QString script;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        script += line + QLatin1Char('\n');
        script += QStringLiteral("quarvo_status=$?; if [ $quarvo_status -eq 126 ] || [ $quarvo_status -eq 127 ]; "
                                 "then printf '%s\\t%s\\n' \"$quarvo_status\" %1 >> \"$QUARVO_RUN_STATUS\"; fi\n")
                      .arg(singleQuoted(line));
    }
    return script;
}

QString startFailure(const QString& statusLine)
{
    const QString status = statusLine.section(QLatin1Char('\t'), 0, 0);
    const QString program = programOfLine(statusLine.section(QLatin1Char('\t'), 1));
    if (status == QLatin1String("126"))
        return QStringLiteral("The program %1 could not be started: it is not executable.").arg(program);
    return QStringLiteral("The program %1 could not be started: it was not found.").arg(program);
}

} // namespace

QString programOfLine(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('"')))
        return t.section(QLatin1Char(' '), 0, 0);
    QString program;
    for (int n = 1; n < t.size(); ++n) {
        if (t[n] == QLatin1Char('\\') && n + 1 < t.size()) {
            program += t[++n];
        } else if (t[n] == QLatin1Char('"')) {
            break;
        } else {
            program += t[n];
        }
    }
    return program;
}

BatchRunResult launchAndWait(AppState& app, const QString& batchName)
{
    BatchRunResult result;
    Platform& ui = app.ui();
    ui.beginRun();
    const std::unique_ptr<Platform, void (*)(Platform*)> endRun(&ui, [](Platform* p) { p->endRun(); });
    ui.processEvents();
    if (!ui.pause(app.launchPauseMs)) {
        result.cancelled = true;
        return result;
    }

    const QString batchPath = app.appFile(batchName);
    QStringList lines;
    if (!textfile::readLines(batchPath, &lines, nullptr, textfile::Encoding::FileNames)) {
        result.startFailures << QStringLiteral("The batch file %1 could not be started: it was not found.").arg(batchPath);
        return result;
    }
    QTemporaryDir statusDir;
    const QString statusFile = statusDir.filePath(QStringLiteral("status"));

    LaunchRequest request;
    request.program = QStringLiteral("/bin/sh");
    request.arguments = {QStringLiteral("-c"), scriptFor(lines)};
    request.workingFolder = app.appFolder;
    request.style = app.runWindowStyle;
    request.title = batchName;
    request.environment = {QStringLiteral("QUARVO_RUN_STATUS=") + statusFile};
    ui.processEvents();
    const ProcessOutcome outcome = ui.runAndWait(request);
    if (outcome.cancelled && !outcome.started) {
        result.cancelled = true;
        return result;
    }
    if (!outcome.started) {
        result.startFailures << QStringLiteral("The batch file %1 could not be started: %2").arg(batchPath, outcome.errorText);
        return result;
    }
    result.started = true;
    result.cancelled = outcome.cancelled;
    QStringList statusLines;
    if (QFileInfo::exists(statusFile)
        && textfile::readLines(statusFile, &statusLines, nullptr, textfile::Encoding::FileNames))
        for (const QString& statusLine : statusLines)
            result.startFailures << startFailure(statusLine);
    return result;
}

} // namespace quarvo
