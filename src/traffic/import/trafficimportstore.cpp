/*
 * Stores the scenario imported from a card file. importTrafficFile checks the record name and the
 * file name, reads the lines and runs readTrafficCards. From there it either writes the error
 * report or calls storeTrafficImport. storeTrafficImport rebuilds the first tab's boxes from the
 * master map and runs Save's checks. Inside one transaction it checks the name again, takes a new
 * id, and inserts the master row and then each child table. It commits only after every insert
 * succeeds, and every failure returns a message for the user and a detail for an analyst.
 */
#include "trafficimportstore.h"
#include "trafficcardreader.h"
#include "trafficerrorreport.h"

#include "db/rows.h"
#include "db/scenariorepository.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "runs/textfile.h"
#include "traffic/trafficfieldchecks.h"
#include "traffic/trafficnetwork.h"
#include "traffic/trafficstore.h"

#include <QDir>
#include <QHash>

namespace quarvo {

namespace {

// A new repository over the traffic schema is built on each call.
db::ScenarioRepository repository(const QSqlDatabase& database)
{
    return db::ScenarioRepository(database, db::trafficSchema());
}

// The boxes of the first tab as the import fills them before its closing
// Save: each text goes through its box's rule, as any text put into the box
// does; the record name and the dates stay as the user left them.
TrafficMainBoxes importedBoxes(const TrafficImportResult& result, const TrafficImportRequest& request)
{
    const QVariantMap& m = result.master;
    auto typed = [&m](TrafficField field, const char* column) {
        // A master key that is missing yields an empty text, which is then passed through the
        // box's rule.
        return checkWhileTyping(field, m.value(QString::fromLatin1(column)).toString()).text;
    };
    TrafficMainBoxes b;
    b.recordName = request.recordName;
    b.dateEntered = request.dateEntered;
    b.dateModified = request.dateModified;
    b.title = typed(TrafficField::Title, "title");
    b.userName = typed(TrafficField::UserName, "user_name");
    b.month = typed(TrafficField::Month, "run_month");
    b.day = typed(TrafficField::Day, "run_day");
    b.year = typed(TrafficField::Year, "run_year");
    b.agencyName = typed(TrafficField::AgencyName, "agency_name");
    b.runId = typed(TrafficField::RunId, "run_id");
    b.fillTime = typed(TrafficField::FillTime, "fill_time");
    b.startTime = typed(TrafficField::StartTime, "start_time");
    b.randomSeed1 = typed(TrafficField::RandomSeed1, "random_seed1");
    b.randomSeed2 = typed(TrafficField::RandomSeed2, "random_seed2");
    b.timeStep = typed(TrafficField::TimeStep, "time_step");
    b.mainGreen = typed(TrafficField::MainGreen, "main_green");
    b.refOffset = typed(TrafficField::RefOffset, "ref_offset");
    // The node numbers are copied as they are, without a typing rule.
    b.interNode = m.value(QStringLiteral("inter_node")).toString();
    for (int k = 0; k < 4; ++k)
        b.approachNodes[k] = m.value(QStringLiteral("approach_node%1").arg(k + 1)).toString();
    // The input file name comes from the trimmed file box.
    b.inputFile = trafficInputFileName(request.fileBox.trimmed());
    b.outputFile = QStringLiteral("netsim.out");
    // The time periods box gets the count of DURATION_DETAILS rows; for example, three periods
    // give "3" before the box's rule is applied.
    b.timePeriods = checkWhileTyping(TrafficField::TimePeriods,
                                     QString::number(result.rows(QStringLiteral("DURATION_DETAILS")).size()))
                        .text;
    return b;
}

// The master row as the closing Save writes it: the boxes, the fixed card
// values and the fixed node numbers of the intersection and its approaches.
QVariantList masterRow(qint16 id, const TrafficMainBoxes& b)
{
    // The values are keyed by column name, so the order written here does not matter.
    const QHash<QString, QVariant> values{
        {"traffic_id", id},
        {"title", db::boxText(b.title)},
        {"input_file", db::boxText(b.inputFile)},
        {"output_file", db::boxText(b.outputFile)},
        {"date_entered", db::dateText(b.dateEntered)},
        {"date_modified", db::dateText(b.dateModified)},
        {"user_name", db::boxText(b.userName)},
        {"run_month", db::boxText(b.month)},
        {"run_day", db::boxText(b.day)},
        {"run_year", db::boxText(b.year)},
        {"agency_name", db::boxText(b.agencyName)},
        {"run_id", db::boxText(b.runId)},
        {"card2_col04", "0"},
        {"card2_col07", "1"},
        {"fill_time", db::boxText(b.fillTime)},
        {"card2_col40", "1"},
        {"card2_col46", "0"},
        {"card2_col48", "0"},
        {"card2_col52", "3"},
        {"start_time", db::boxText(b.startTime)},
        {"random_seed1", db::boxText(b.randomSeed1)},
        {"random_seed2", db::boxText(b.randomSeed2)},
        {"time_step", db::boxText(b.timeStep)},
        {"card5_col48", "1"},
        {"card5_col52", "0"},
        {"card5_col53", "COAMK"},
        {"model_name", db::boxText(b.recordName)},
        {"inter_node", 1},
        {"ref_offset", db::boxText(b.refOffset)},
        {"approach_node1", 11},
        {"approach_node2", 21},
        {"approach_node3", 31},
        {"approach_node4", 41},
        {"main_green", db::boxText(b.mainGreen)},
    };
    QVariantList row;
    // The row follows TRAFFIC_MODEL's column order. A column missing from the hash gets an invalid
    // QVariant and is stored as null.
    for (const db::Column& column : db::table(QStringLiteral("TRAFFIC_MODEL")).columns)
        row << values.value(column.name);
    return row;
}

// A value of an imported row as its column stores it: a text column keeps an
// empty text as such; a column the row does not name stays null.
QVariant storedValue(const QVariantMap& row, const db::Column& column, int* named)
{
    const auto it = row.constFind(column.name);
    if (it == row.constEnd())
        return QVariant();
    // named counts the row keys that matched a column; the caller compares it with the row's size.
    ++*named;
    // A text column passes through db::boxText; any other column keeps the map's value unchanged.
    return column.type == db::ColumnType::Text ? db::boxText(it->toString()) : *it;
}

// Writes the rows of one child table for the new scenario. VEHICLE_INFO is
// keyed by the scenario id itself; every other table takes its ids from its
// next-id rule, consecutively, after the largest id of the whole table.
bool insertChildRows(const QSqlDatabase& database, const TrafficImportTable& imported, qint16 trafficId, QString* error)
{
    const db::Table& table = db::table(imported.name);
    const bool ownIds = !imported.idKey.isEmpty();
    // With its own ids, columns 0 and 1 are the row id and the scenario id, so the row values
    // start at column 2. VEHICLE_INFO starts at column 1, after the scenario id.
    const int firstValue = ownIds ? 2 : 1;
    std::optional<db::IdSequence> ids;
    if (ownIds) {
        ids.emplace(database, traffic::nextIdStatement(table.name));
        // An id sequence that could not be read refuses the whole table before any row is
        // inserted.
        if (!*ids) {
            *error = QStringLiteral("the next id of %1 cannot be read").arg(table.name);
            return false;
        }
    }
    db::RowInserter inserter(database, table.name, table.columnNames());
    for (const QVariantMap& row : imported.rows) {
        QVariantList values;
        values.reserve(table.columns.size());
        if (ownIds)
            values << ids->take();
        values << trafficId;
        int named = 0;
        for (int n = firstValue; n < table.columns.size(); ++n)
            values << storedValue(row, table.columns[n], &named);
        // For example, a row with three keys of which only two match columns from firstValue on is
        // refused, rather than silently losing a value.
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

TrafficImportStoreResult notStored(const QString& message, const QString& detail)
{
    return {std::nullopt, message, detail};
}

} // namespace

// An empty text means the name is free. When the name list cannot be read, the schema's list error
// message is returned.
QString trafficImportNameRefusal(const QSqlDatabase& database, const QString& recordName)
{
    if (recordName.trimmed().isEmpty())
        return QString::fromLatin1(kImportRecordNameMissing);
    // taken has no value when the names could not be read, and is true when the name is in use.
    const auto taken = repository(database).nameTaken(recordName, 0);
    if (!taken)
        return db::trafficSchema().listErrorMessage;
    return *taken ? QString::fromLatin1(kImportRecordNameDuplicate) : QString();
}

TrafficImportStoreResult storeTrafficImport(const QSqlDatabase& database, const TrafficImportResult& result,
                                            const TrafficImportRequest& request)
{
    // Only a result that passed every rule is stored.
    if (result.outcome != TrafficImportOutcome::Storable)
        return notStored(QString::fromLatin1(kInvalidTrafficInputMessage), QStringLiteral("the file failed its rules"));

    // The closing Save's checks, on the boxes as the import leaves them; the
    // scenario's own name is no duplicate of itself.
    TrafficEditorState boxes;
    boxes.boxes = importedBoxes(result, request);
    // TrafficBox::None means every check passed.
    const auto [checkMessage, box] = TrafficStore::firstFailingCheck(boxes, false);
    if (box != TrafficBox::None)
        return notStored(checkMessage, QStringLiteral("a value the file gives fails a check of Save; nothing was stored"));

    db::Transaction transaction(database);
    if (!transaction.isOpen())
        return notStored(transaction.failureMessage(QString::fromLatin1(kImportStoreRefused)), transaction.lastError());

    // Checked again inside the unit of work: another program may have
    // stored the name since the first check.
    const auto taken = repository(database).nameTaken(request.recordName, 0);
    if (!taken)
        return notStored(db::trafficSchema().listErrorMessage, QStringLiteral("the record names cannot be read"));
    if (*taken)
        return notStored(QString::fromLatin1(kImportRecordNameDuplicate), QString());

    // This refusal is the default message; newScenarioId may replace it with its own.
    QString refusal = QString::fromLatin1(kImportStoreRefused);
    const std::optional<qint16> id = repository(database).newScenarioId(&refusal);
    if (!id)
        return notStored(refusal, QStringLiteral("no id for a new traffic scenario"));

    const db::Table& master = db::table(QStringLiteral("TRAFFIC_MODEL"));
    db::RowInserter masterInserter(database, master.name, master.columnNames());
    if (!masterInserter.insert(masterRow(*id, boxes.boxes)))
        return notStored(QString::fromLatin1(kImportStoreRefused),
                         QStringLiteral("%1: %2").arg(master.name, masterInserter.lastError()));
    // The tables are inserted in the order buildImportRows appended them, VEHICLE_INFO included.
    // The first failure stops the loop before the commit.
    for (const TrafficImportTable& table : result.tables) {
        QString error;
        if (!insertChildRows(database, table, *id, &error))
            return notStored(QString::fromLatin1(kImportStoreRefused), error);
    }
    if (!transaction.commit())
        return notStored(transaction.failureMessage(QString::fromLatin1(kImportStoreRefused)), transaction.lastError());
    return {id, QString(), QString()};
}

TrafficImportRun importTrafficFile(const QSqlDatabase& database, const TrafficImportRequest& request,
                                   const QString& reportFolder)
{
    // status starts as Failed, so every early return that sets only message and detail reports
    // Failed.
    TrafficImportRun run;
    run.message = trafficImportNameRefusal(database, request.recordName);
    // The file box is tested only after the name is accepted, so the name's refusal wins. A
    // trimmed file box of "ab" is refused, while "a.b" passes.
    if (run.message.isEmpty() && request.fileBox.trimmed().size() < 3)
        run.message = QString::fromLatin1(kImportFileNameTooShort);
    if (!run.message.isEmpty()) {
        run.status = TrafficImportStatus::Refused;
        return run;
    }

    const QString invalid = QString::fromLatin1(kInvalidTrafficInputMessage);
    const QString path = request.fileBox.trimmed();
    QStringList lines;
    QString error;
    if (!textfile::readLines(path, &lines, &error)) {
        run.message = invalid;
        run.detail = QStringLiteral("cannot read %1: %2").arg(path, error);
        return run;
    }

    const TrafficImportResult result = readTrafficCards(lines);
    switch (result.outcome) {
    case TrafficImportOutcome::InvalidInput:
        run.message = invalid;
        run.detail = result.invalidLine > 0 ? QStringLiteral("line %1: %2").arg(result.invalidLine).arg(result.invalidReason)
                                            : result.invalidReason;
        return run;
    case TrafficImportOutcome::RulesFailed: {
        // The report always has the fixed name and goes in reportFolder.
        const QString reportPath = QDir(reportFolder).filePath(QString::fromLatin1(kTrafficErrorReportName));
        // A report that cannot be written turns the run into Failed, with
        // kInvalidTrafficInputMessage.
        if (!textfile::writeLines(reportPath, trafficErrorReport(result.errorList(), request.fileBox), &error)) {
            run.message = invalid;
            run.detail = QStringLiteral("cannot write %1: %2").arg(reportPath, error);
            return run;
        }
        run.status = TrafficImportStatus::RulesFailed;
        run.reportPath = reportPath;
        return run;
    }
    // Only Storable falls through to the store.
    case TrafficImportOutcome::Storable:
        break;
    }

    const TrafficImportStoreResult stored = storeTrafficImport(database, result, request);
    if (!stored.id) {
        run.message = stored.message;
        run.detail = stored.detail;
        return run;
    }
    run.status = TrafficImportStatus::Stored;
    run.id = *stored.id;
    return run;
}

} // namespace quarvo
