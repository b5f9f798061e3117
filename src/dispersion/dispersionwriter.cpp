/*
 * Reads a dispersion scenario's main row and its child tables from the database, then writes them
 * through writeDispersionLines as the model's input file. readDispersionScenario passes one ok
 * flag through every read, so a single failed statement voids the whole result.
 * writeDispersionInputFile turns that result into a status, a written path or a message shown to
 * the user. With no destination, the scenario is made current and the user picks the file.
 */
#include "dispersionwriter.h"
#include "dispersiontables.h"
#include "core/appcontext.h"
#include "db/rows.h"
#include "runs/textfile.h"

namespace quarvo {

namespace {

// `ok` turns false, and stays so, when a statement fails: a read that
// failed is never taken for a table without rows.
QList<NamedRow> named(const QSqlDatabase& database, const QString& table, const QString& orderBy, qint16 id, bool& ok)
{
    QList<NamedRow> out;
    bool ran = false;
    const auto rows = db::fetchAll(
        database, QStringLiteral("SELECT * FROM %1 WHERE dispersion_id = ? ORDER BY %2").arg(table, orderBy), {id}, &ran);
    // ok is only ever lowered: once a read fails, later successful reads cannot restore it, so the
    // caller learns whether any of the chained reads failed.
    ok = ok && ran;
    for (const QVariantList& r : rows)
        out << NamedRow(table, r);
    return out;
}

QList<NamedRow> children(const QSqlDatabase& database, dispersion::ChildTable child, qint16 id, bool& ok)
{
    const dispersion::ChildTableInfo& info = dispersion::childTable(child);
    return named(database, info.table, info.orderBy, id, ok);
}

} // namespace

std::optional<DispersionScenarioRows> readDispersionScenario(const QSqlDatabase& database, qint16 dispersionId, bool* readFailed)
{
    bool ok = true;
    const QList<NamedRow> main =
        named(database, QStringLiteral("DISPERSION_MODEL"), QStringLiteral("dispersion_id"), dispersionId, ok);
    // readFailed is set before the empty check, so a missing main row from a working query reports
    // false; the caller can tell "no data" from "read error".
    if (readFailed)
        *readFailed = !ok;
    if (!ok || main.isEmpty())
        return std::nullopt;
    DispersionScenarioRows rows;
    rows.main = main.first();
    // All five child reads run even after one fails; ok accumulates across them and is checked
    // once at the end.
    rows.receptors = children(database, dispersion::ChildTable::Receptors, dispersionId, ok);
    rows.links = children(database, dispersion::ChildTable::Links, dispersionId, ok);
    rows.met = children(database, dispersion::ChildTable::Met, dispersionId, ok);
    rows.lanes = children(database, dispersion::ChildTable::Lanes, dispersionId, ok);
    rows.signalPhases = children(database, dispersion::ChildTable::SignalPhases, dispersionId, ok);
    if (readFailed)
        *readFailed = !ok;
    if (!ok)
        return std::nullopt;
    return rows;
}

DispersionWriteOutcome writeDispersionInputFile(AppContext& app, qint16 dispersionId, const QString& destination)
{
    DispersionWriteOutcome outcome;
    // The current scenario is set before anything is read, so it changes even when nothing ends up
    // written.
    if (destination.isEmpty())
        app.setCurrentDispersionId(dispersionId);
    bool readFailed = false;
    const auto rows = readDispersionScenario(app.database(), dispersionId, &readFailed);
    if (!rows) {
        outcome.message = readFailed ? QString::fromLatin1(kDispersionReadFailedMessage)
                                     : QString::fromLatin1(kNoValidDataMessage);
        app.ui().message(outcome.message);
        return outcome;
    }

    QString path = destination;
    if (path.isEmpty()) {
        path = app.ui().chooseSaveFile(FileFilter{QString::fromLatin1(kDispersionInputFilter)});
        // A blank or whitespace-only choice counts as the user cancelling, and no message is shown
        // for it.
        if (path.trimmed().isEmpty()) {
            outcome.status = DispersionWriteOutcome::Cancelled;
            return outcome;
        }
    }
    QString error;
    if (!textfile::writeLines(path, writeDispersionLines(*rows), &error)) {
        outcome.message = QStringLiteral("The dispersion input file %1 cannot be written: %2").arg(path, error);
        app.ui().message(outcome.message);
        return outcome;
    }
    outcome.status = DispersionWriteOutcome::Written;
    outcome.path = path;
    return outcome;
}

} // namespace quarvo
