#include "trafficwriter.h"
#include "app/appstate.h"
#include "db/rows.h"
#include "runs/textfile.h"

namespace quarvo {

namespace {

QList<NamedRow> named(const QSqlDatabase& database, const QString& table, const QString& conditionAndOrder,
                      const QVariantList& values)
{
    QList<NamedRow> out;
    const auto rows = db::fetchAll(database, QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, conditionAndOrder),
                                   values);
    for (const QVariantList& r : rows)
        out << NamedRow(table, r);
    return out;
}

} // namespace

std::optional<TrafficScenarioRows> readTrafficScenario(const QSqlDatabase& database, qint16 trafficId)
{
    const QVariantList id{trafficId};
    const QList<NamedRow> master = named(database, QStringLiteral("TRAFFIC_MODEL"), QStringLiteral("traffic_id = ?"), id);
    if (master.isEmpty())
        return std::nullopt;
    TrafficScenarioRows rows;
    rows.master = master.first();
    rows.durations = named(database, QStringLiteral("DURATION_DETAILS"),
                           QStringLiteral("traffic_id = ? ORDER BY duration_Id"), id);
    rows.linkNames = named(database, QStringLiteral("LINK_NAME_DATA"), QStringLiteral("traffic_id = ? ORDER BY link_Id"), id);
    rows.linkCharacteristics =
        named(database, QStringLiteral("LINK_CHARACTERISTICS_DATA"),
              QStringLiteral("traffic_id = ? ORDER BY link_type, upst_nodeno, downst_nodeno, link_char_id"), id);
    rows.turningMovements =
        named(database, QStringLiteral("TURNING_MOVEMENTS"),
              QStringLiteral("traffic_id = ? ORDER BY downst_nodeno DESC, upst_nodeno DESC, turning_Id"), id);
    rows.fixedTimeNodes = named(database, QStringLiteral("FIXED_TIME_TRAFFIC"),
                                QStringLiteral("traffic_id = ? AND inter_nodeno <> 1 ORDER BY inter_nodeno, Fixed_traffic_ID"),
                                id);
    rows.signalIntervals = named(database, QStringLiteral("SIGNAL_INTERVALS"),
                                 QStringLiteral("traffic_id = ? ORDER BY signal_ID"), id);
    rows.fixedTimeCodes = named(database, QStringLiteral("FIXED_TIME_TRAFFIC2"),
                                QStringLiteral("traffic_id = ? ORDER BY Fixed_traffic_ID2"), id);
    rows.firstPeriodVolumes = named(database, QStringLiteral("LINK_VOLUMES"),
                                    QStringLiteral("traffic_id = ? AND iteration = 1 ORDER BY upst_nodeno, link_volume_ID"), id);
    rows.laterVolumes =
        named(database, QStringLiteral("LINK_VOLUMES"),
              QStringLiteral("traffic_id = ? AND iteration <> 1 ORDER BY iteration, upst_nodeno, link_volume_ID"), id);
    const QList<NamedRow> vehicle = named(database, QStringLiteral("VEHICLE_INFO"), QStringLiteral("traffic_id = ?"), id);
    if (!vehicle.isEmpty())
        rows.vehicle = vehicle.first();
    rows.nodeCoordinates = named(database, QStringLiteral("DELIMITER_RECORDS"),
                                 QStringLiteral("traffic_id = ? ORDER BY delimiter_ID"), id);
    return rows;
}

TrafficCards trafficCardsFor(const QSqlDatabase& database, qint16 trafficId)
{
    const auto rows = readTrafficScenario(database, trafficId);
    if (!rows)
        return {{}, QStringLiteral("The traffic scenario cannot be written: scenario %1 is not in the database.").arg(trafficId)};
    TrafficCards cards = writeTrafficCards(*rows);
    if (!cards.ok())
        cards.missingValue = QStringLiteral("The traffic scenario cannot be written: ") + cards.missingValue;
    return cards;
}

TrafficWriteOutcome writeTrafficInputFile(AppState& app, qint16 selectedId)
{
    TrafficWriteOutcome outcome;
    if (!app.batchRun)
        app.currentTrafficId = selectedId;
    const TrafficCards cards = trafficCardsFor(app.database(), app.currentTrafficId);
    if (!cards.ok()) {
        outcome.message = cards.missingValue;
        app.ui().message(outcome.message);
        return outcome;
    }

    QString path;
    if (app.batchRun) {
        path = app.appFile(QStringLiteral("netsim.trf"));
    } else {
        path = app.ui().chooseSaveFile(FileFilter{QString::fromLatin1(kTrafficInputFilter)});
        if (path.trimmed().isEmpty()) {
            outcome.status = TrafficWriteOutcome::Cancelled;
            return outcome;
        }
    }
    QString error;
    if (!textfile::writeLines(path, cards.lines, &error)) {
        outcome.message = QStringLiteral("The traffic input file %1 cannot be written: %2").arg(path, error);
        app.ui().message(outcome.message);
        return outcome;
    }
    outcome.status = TrafficWriteOutcome::Written;
    outcome.path = path;
    return outcome;
}

} // namespace quarvo
