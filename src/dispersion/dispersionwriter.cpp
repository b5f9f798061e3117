#include "dispersionwriter.h"
#include "dispersiontables.h"
#include "app/appstate.h"
#include "db/rows.h"
#include "runs/textfile.h"

namespace quarvo {

namespace {

QList<NamedRow> named(const QSqlDatabase& database, const QString& table, const QString& orderBy, qint16 id)
{
    QList<NamedRow> out;
    const auto rows = db::fetchAll(
        database, QStringLiteral("SELECT * FROM %1 WHERE dispersion_id = ? ORDER BY %2").arg(table, orderBy), {id});
    for (const QVariantList& r : rows)
        out << NamedRow(table, r);
    return out;
}

QList<NamedRow> children(const QSqlDatabase& database, dispersion::ChildTable child, qint16 id)
{
    const dispersion::ChildTableInfo& info = dispersion::childTable(child);
    return named(database, info.table, info.orderBy, id);
}

} // namespace

std::optional<DispersionScenarioRows> readDispersionScenario(const QSqlDatabase& database, qint16 dispersionId)
{
    const QList<NamedRow> main =
        named(database, QStringLiteral("DISPERSION_MODEL"), QStringLiteral("dispersion_id"), dispersionId);
    if (main.isEmpty())
        return std::nullopt;
    DispersionScenarioRows rows;
    rows.main = main.first();
    rows.receptors = children(database, dispersion::ChildTable::Receptors, dispersionId);
    rows.links = children(database, dispersion::ChildTable::Links, dispersionId);
    rows.met = children(database, dispersion::ChildTable::Met, dispersionId);
    rows.lanes = children(database, dispersion::ChildTable::Lanes, dispersionId);
    rows.signalPhases = children(database, dispersion::ChildTable::SignalPhases, dispersionId);
    return rows;
}

DispersionWriteOutcome writeDispersionInputFile(AppState& app, qint16 selectedId)
{
    DispersionWriteOutcome outcome;
    if (!app.batchRun)
        app.currentDispersionId = selectedId;
    const auto rows = readDispersionScenario(app.database(), app.currentDispersionId);
    if (!rows) {
        outcome.message = QString::fromLatin1(kNoValidDataMessage);
        app.ui().message(outcome.message);
        return outcome;
    }

    QString path;
    if (app.batchRun) {
        path = app.appFile(QStringLiteral("quarvo.dat"));
    } else {
        path = app.ui().chooseSaveFile(FileFilter{QString::fromLatin1(kDispersionInputFilter)});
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
