/*
 * Emission scenario commands: write-emission writes the rates file of a stored scenario, and
 * import-emission creates a new scenario from a file through EmissionStore, as the editor's Get
 * From File does. Both open the database named by --db. Apart from the missing-scenario message,
 * the reason for a refusal is printed by the code they call.
 */
#include "clicommon.h"
#include "emission/emissionstore.h"

#include <QFileInfo>

namespace quarvo::cli {

namespace {

int writeEmission(const CommandLine& args)
{
    const QString path = args.value(QStringLiteral("db"));
    const qint16 id = args.scenarioId(QStringLiteral("id"));
    const QString out = args.value(QStringLiteral("out"));
    Session session(QFileInfo(path).absolutePath(), path);
    // The id is checked first so a missing scenario gets its own message and exit 1 before
    // writeEmissionRatesFile is called.
    if (!db::ScenarioRepository(session.state().database(), db::emissionSchema()).exists(id)) {
        printError(QStringLiteral("There is no emission scenario %1.").arg(id));
        return Refused;
    }
    const EmissionWriteOutcome outcome = writeEmissionRatesFile(session.state(), id, out);
    return outcome.written ? Ok : Refused; // the reason went to stderr
}

// Get From File without the window: New, the boxes, then the import.
int importEmission(const CommandLine& args)
{
    const QString path = args.value(QStringLiteral("db"));
    Session session(QFileInfo(path).absolutePath(), path);
    EmissionStore store(session.state());
    EmissionEditorState editor;
    // list, then beginNew, as with the other stores: the editor is filled from the store, then set
    // to New before its boxes are given.
    store.list(editor);
    store.beginNew(editor);
    editor.boxes.recordName = args.value(QStringLiteral("name"));
    editor.boxes.inputFile = args.value(QStringLiteral("input-file"));
    editor.boxes.mobile6 = args.isSet(QStringLiteral("mobile6"));
    const EmissionSaveResult result = store.importFile(editor, args.value(QStringLiteral("file")));
    if (!result.saved)
        return Refused; // the message went to stderr
    // The id printed is editor.loadedId after the import saved.
    printLine(QString::number(editor.loadedId));
    return Ok;
}

} // namespace

QList<CommandEntry> emissionCommands()
{
    return {
        {"write-emission", "write-emission --db PATH --id N --out FILE", writeEmission},
        {"import-emission", "import-emission --db PATH --name NAME --input-file REF --file FILE [--mobile6]",
         importEmission},
    };
}

} // namespace quarvo::cli
