#include "dispersionimportstore.h"

#include "core/appcontext.h"
#include "db/rows.h"
#include "db/scenariorepository.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "dispersion/dispersionstore.h"
#include "dispersion/dispersiontables.h"
#include "runs/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>

namespace quarvo {

using dispersion::ChildTable;
using dispersion::FileImport;

namespace {

// A dispersion input file is a few kilobytes; anything this large is not one
// and is not read into memory.
constexpr qint64 kLargestInputFile = 64 * 1024 * 1024;

db::ScenarioRepository repository(const AppContext& app)
{
    return db::ScenarioRepository(app.database(), db::dispersionSchema());
}

// The boxes of the first tab as the import leaves them before its closing
// main-row save: the values of the file in the boxes they fill, the request's
// values in the others. The number of approaches and the time step keep the
// fixed values of their read-only boxes (the rules hold the file to them).
DispersionMainBoxes importedBoxes(const FileImport& import, const DispersionImportRequest& request, bool* mobile6)
{
    DispersionMainBoxes b = DispersionMainBoxes::newScenarioDefaults(request.dateEntered, QString());
    using B = DispersionMainBoxes;
    static const struct {
        const char* column;
        QString B::*box;
    } filled[] = {
        {"lu92_file", &B::lu92File},
        {"emission_file", &B::emissionFile},
        {"periods_read", &B::periodsRead},
        {"periods_average", &B::periodsAverage},
        {"receptor_count", &B::receptorCount},
        {"surface_roughness", &B::surfaceRoughness},
        {"settling_velocity", &B::settlingVelocity},
        {"deposition_velocity", &B::depositionVelocity},
        {"altitude", &B::altitude},
        {"time_blocks", &B::timeBlocks},
        {"start_time", &B::startTime},
        {"link_count", &B::linkCount},
        {"met_height", &B::metHeight},
        {"lane_width", &B::laneWidth},
        {"phase_count", &B::phaseCount},
        {"title", &B::title},
        {"output_file", &B::outputFile},
    };
    for (const auto& f : filled) {
        const auto it = import.main.constFind(QString::fromLatin1(f.column));
        if (it != import.main.constEnd())
            b.*f.box = it->toString();
    }
    b.recordName = request.recordName;
    b.dateEntered = request.dateEntered;
    b.dateModified = request.dateModified;
    b.inputFile = dispersion::inputFileNameOf(request.fileBox.trimmed());
    b.mixingHeight = request.mixingHeight;
    b.ambientConc = request.ambientConc;
    // The emission factor model the file names, so that the scenario writes
    // the same file again.
    *mobile6 = import.main.value(QStringLiteral("em_model")).toInt() == 1;
    return b;
}

// Writes the rows of one child table for the new scenario, each with the
// next id of its table, consecutively after the largest id of the table.
bool insertChildRows(const QSqlDatabase& database, ChildTable child, const QList<QVariantMap>& rows, qint16 dispersionId,
                     QString* error)
{
    const dispersion::ChildTableInfo& info = dispersion::childTable(child);
    const db::Table& table = db::table(info.table);
    db::IdSequence ids(database, info.nextIdStatement);
    if (!ids) {
        *error = QStringLiteral("the next id of %1 cannot be read").arg(table.name);
        return false;
    }
    db::RowInserter inserter(database, table.name, table.columnNames());
    for (const QVariantMap& row : rows) {
        QVariantList values{ids.take(), dispersionId};
        int named = 0;
        for (int n = 2; n < table.columns.size(); ++n) {
            const db::Column& column = table.columns[n];
            const auto it = row.constFind(column.name);
            if (it == row.constEnd()) {
                values << QVariant();
                continue;
            }
            ++named;
            values << (column.type == db::ColumnType::Text ? db::boxText(it->toString()) : *it);
        }
        if (named != row.size()) {
            *error = QStringLiteral("a row of %1 names a column the table does not have").arg(table.name);
            return false;
        }
        if (!inserter.insert(values)) {
            *error = QStringLiteral("%1: %2").arg(table.name, inserter.lastError());
            return false;
        }
    }
    return true;
}

DispersionImportStoreResult notStored(const QString& message, const QString& detail)
{
    return {std::nullopt, message, detail};
}

} // namespace

DispersionImportRequest dispersionImportRequest(const DispersionEditorState& state, const QString& fileBox)
{
    const DispersionMainBoxes& b = state.boxes;
    return {b.recordName, fileBox, b.dateEntered, b.dateModified, b.mixingHeight, b.ambientConc};
}

QString dispersionImportNameRefusal(const AppContext& app, const QString& recordName)
{
    if (recordName.trimmed().size() < 3)
        return QString::fromLatin1(kDispersionImportNameInvalid);
    const auto taken = repository(app).nameTaken(recordName, 0);
    if (!taken)
        return db::dispersionSchema().listErrorMessage;
    return *taken ? QString::fromLatin1(kDispersionImportNameDuplicate) : QString();
}

DispersionImportStoreResult storeDispersionImport(AppContext& app, const FileImport& import,
                                                  const DispersionImportRequest& request)
{
    const QString refused = QString::fromLatin1(kDispersionImportStoreRefused);
    if (import.status != FileImport::Status::Accepted)
        return notStored(QString::fromLatin1(dispersion::kInvalidInputFileMessage),
                         QStringLiteral("the file was not accepted by its rules"));

    const QSqlDatabase database = app.database();
    const qint16 previousId = app.currentDispersionId();
    qint16 id = 0;
    {
        // Nobody hears of a scenario that may yet be rolled back: the
        // current dispersion id is announced after the commit only.
        const QSignalBlocker quiet(&app);
        db::Transaction transaction(database);
        if (!transaction.isOpen())
            return notStored(transaction.failureMessage(refused), transaction.lastError());

        // Checked again inside the unit of work: another program may have
        // stored the name since the first check.
        const auto taken = repository(app).nameTaken(request.recordName, 0);
        if (!taken)
            return notStored(db::dispersionSchema().listErrorMessage, QStringLiteral("the record names cannot be read"));
        if (*taken)
            return notStored(QString::fromLatin1(kDispersionImportNameDuplicate), QString());

        {
            // The main-row save as Get From File calls it: new-scenario mode,
            // the import flag set, so that no default child rows are made.
            DispersionStore store(app);
            DispersionEditorState editor;
            editor.boxes = importedBoxes(import, request, &editor.mobile6);
            editor.newScenarioMode = true;
            editor.records.enabled = false;
            editor.importing = true;
            QString saveRefusal;
            const bool saved = store.saveMainRow(editor, &saveRefusal);
            app.setCurrentDispersionId(previousId);
            if (!saved)
                return notStored(saveRefusal.isEmpty() ? refused : saveRefusal,
                                 QStringLiteral("the main row could not be saved: %1").arg(saveRefusal));
            id = editor.loadedId;
        }

        // In the order Get From File writes them.
        const std::pair<ChildTable, const QList<QVariantMap>*> children[] = {
            {ChildTable::Met, &import.met},
            {ChildTable::Lanes, &import.lanes},
            {ChildTable::Receptors, &import.receptors},
            {ChildTable::Links, &import.links},
            {ChildTable::SignalPhases, &import.signalPhases},
        };
        for (const auto& [child, rows] : children) {
            QString error;
            if (!insertChildRows(database, child, *rows, id, &error))
                return notStored(refused, error);
        }
        if (!transaction.commit())
            return notStored(transaction.failureMessage(refused), transaction.lastError());
    }
    app.setCurrentDispersionId(id);
    return {id, QString(), QString()};
}

DispersionImportRun importDispersionFile(AppContext& app, const DispersionImportRequest& request,
                                         const QString& reportFolder)
{
    DispersionImportRun run;
    run.message = dispersionImportNameRefusal(app, request.recordName);
    if (!run.message.isEmpty()) {
        run.status = DispersionImportStatus::Refused;
        return run;
    }

    // From here on every failure is the failure path: the file name itself
    // is not tested beforehand.
    const QString invalid = QString::fromLatin1(dispersion::kInvalidInputFileMessage);
    const QString path = request.fileBox.trimmed();
    const auto failed = [&run, &invalid](const QString& detail) {
        run.message = invalid;
        run.detail = detail;
        return run;
    };
    const QFileInfo info(path);
    if (path.isEmpty())
        return failed(QStringLiteral("no input file named"));
    if (info.isDir())
        return failed(QStringLiteral("cannot read %1: it is a folder").arg(path));
    if (info.size() > kLargestInputFile)
        return failed(QStringLiteral("cannot read %1: it is larger than %2 bytes").arg(path).arg(kLargestInputFile));
    QStringList lines;
    QString error;
    if (!textfile::readLines(path, &lines, &error))
        return failed(QStringLiteral("cannot read %1: %2").arg(path, error));

    const FileImport import = dispersion::readInputFile(lines);
    switch (import.status) {
    case FileImport::Status::NotReadThrough:
        run.message = import.failureMessage;
        run.detail = import.breakdown.line > 0
                         ? QStringLiteral("line %1: %2").arg(import.breakdown.line).arg(import.breakdown.detail)
                         : import.breakdown.detail;
        return run;
    case FileImport::Status::RulesFailed: {
        const QString reportPath = QDir(reportFolder).filePath(QString::fromLatin1(kDispersionErrorReportName));
        if (!textfile::writeLines(reportPath, dispersion::errorReportLines(import.failures, request.fileBox), &error))
            return failed(QStringLiteral("cannot write %1: %2").arg(reportPath, error));
        run.status = DispersionImportStatus::RulesFailed;
        run.reportPath = reportPath;
        return run;
    }
    case FileImport::Status::Accepted:
        break;
    }

    const DispersionImportStoreResult stored = storeDispersionImport(app, import, request);
    if (!stored.id) {
        run.message = stored.message;
        run.detail = stored.detail;
        return run;
    }
    run.status = DispersionImportStatus::Stored;
    run.id = *stored.id;
    return run;
}

void showImportedScenario(DispersionStore& store, DispersionEditorState& state, qint16 id)
{
    state.newScenarioMode = false;
    state.importing = false;
    state.copySource = 0;
    state.records.enabled = true;
    state.mainBoxesLocked = false;
    store.list(state, id);
    state.changed = false;
}

} // namespace quarvo
