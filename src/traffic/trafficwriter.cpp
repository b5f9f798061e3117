/*
 * Reads one traffic scenario from its tables, turns the rows into card lines with
 * writeTrafficCards, and writes them as a text input file. writeTrafficInputFile calls
 * trafficCardsFor, which calls readTrafficScenario, which runs one query per table through named.
 * A single ok flag is carried through every query, so a failed read is reported apart from a
 * scenario that is simply absent. Each level turns its failure into a message text, and only
 * writeTrafficInputFile shows it to the user.
 */
#include "trafficwriter.h"
#include "core/appcontext.h"
#include "db/rows.h"
#include "runs/textfile.h"

namespace quarvo {

namespace {

// `ok` turns false, and stays so, when a statement fails: a read that
// failed is never taken for a table without rows.
QList<NamedRow> named(const QSqlDatabase& database, const QString& table, const QString& conditionAndOrder,
                      const QVariantList& values, bool& ok)
{
    // Table and condition are pasted into the SQL text, while the values are passed separately for
    // binding; each result row is wrapped with its table name.
    QList<NamedRow> out;
    bool ran = false;
    const auto rows = db::fetchAll(database, QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, conditionAndOrder),
                                   values, &ran);
    ok = ok && ran;
    for (const QVariantList& r : rows)
        out << NamedRow(table, r);
    return out;
}

} // namespace

// A missing master row returns nothing with readFailed false; a failed query returns nothing with
// readFailed true. After the master, every table is still queried once ok has turned false, but
// the result is then discarded. A scenario with no VEHICLE_INFO row keeps rows.vehicle as
// default-built.
std::optional<TrafficScenarioRows> readTrafficScenario(const QSqlDatabase& database, qint16 trafficId, bool* readFailed)
{
    const QVariantList id{trafficId};
    bool ok = true;
    const QList<NamedRow> master = named(database, QStringLiteral("TRAFFIC_MODEL"), QStringLiteral("traffic_id = ?"), id, ok);
    // Set here as well because the next line can return early.
    if (readFailed)
        *readFailed = !ok;
    if (!ok || master.isEmpty())
        return std::nullopt;
    TrafficScenarioRows rows;
    rows.master = master.first();
    rows.durations = named(database, QStringLiteral("DURATION_DETAILS"),
                           QStringLiteral("traffic_id = ? ORDER BY duration_Id"), id, ok);
    rows.linkNames = named(database, QStringLiteral("LINK_NAME_DATA"), QStringLiteral("traffic_id = ? ORDER BY link_Id"), id, ok);
    rows.linkCharacteristics =
        named(database, QStringLiteral("LINK_CHARACTERISTICS_DATA"),
              QStringLiteral("traffic_id = ? ORDER BY link_type, upst_nodeno, downst_nodeno, link_char_id"), id, ok);
    rows.turningMovements =
        named(database, QStringLiteral("TURNING_MOVEMENTS"),
              QStringLiteral("traffic_id = ? ORDER BY downst_nodeno DESC, upst_nodeno DESC, turning_Id"), id, ok);
    rows.fixedTimeNodes = named(database, QStringLiteral("FIXED_TIME_TRAFFIC"),
                                QStringLiteral("traffic_id = ? AND inter_nodeno <> 1 ORDER BY inter_nodeno, Fixed_traffic_ID"),
                                id, ok);
    rows.signalIntervals = named(database, QStringLiteral("SIGNAL_INTERVALS"),
                                 QStringLiteral("traffic_id = ? ORDER BY signal_ID"), id, ok);
    rows.fixedTimeCodes = named(database, QStringLiteral("FIXED_TIME_TRAFFIC2"),
                                QStringLiteral("traffic_id = ? ORDER BY Fixed_traffic_ID2"), id, ok);
    // Link volumes are split into the first iteration and the rest, with the rest ordered by
    // iteration first.
    rows.firstPeriodVolumes = named(database, QStringLiteral("LINK_VOLUMES"),
                                    QStringLiteral("traffic_id = ? AND iteration = 1 ORDER BY upst_nodeno, link_volume_ID"), id, ok);
    rows.laterVolumes =
        named(database, QStringLiteral("LINK_VOLUMES"),
              QStringLiteral("traffic_id = ? AND iteration <> 1 ORDER BY iteration, upst_nodeno, link_volume_ID"), id, ok);
    const QList<NamedRow> vehicle = named(database, QStringLiteral("VEHICLE_INFO"), QStringLiteral("traffic_id = ?"), id, ok);
    if (!vehicle.isEmpty())
        rows.vehicle = vehicle.first();
    rows.nodeCoordinates = named(database, QStringLiteral("DELIMITER_RECORDS"),
                                 QStringLiteral("traffic_id = ? ORDER BY delimiter_ID"), id, ok);
    if (readFailed)
        *readFailed = !ok;
    if (!ok)
        return std::nullopt;
    return rows;
}

// There are three outcomes: a failed read; an absent scenario (id 7 gives "scenario 7 is not in
// the database."); or whatever writeTrafficCards returns, with its missingValue prefixed when not
// ok.
TrafficCards trafficCardsFor(const QSqlDatabase& database, qint16 trafficId)
{
    bool readFailed = false;
    const auto rows = readTrafficScenario(database, trafficId, &readFailed);
    if (readFailed)
        return {{}, QStringLiteral("The traffic scenario cannot be written: the database could not be read.")};
    if (!rows)
        return {{}, QStringLiteral("The traffic scenario cannot be written: scenario %1 is not in the database.").arg(trafficId)};
    TrafficCards cards = writeTrafficCards(*rows);
    if (!cards.ok())
        cards.missingValue = QStringLiteral("The traffic scenario cannot be written: ") + cards.missingValue;
    return cards;
}

// An empty destination means the user picks the file: the id is then recorded as the current
// traffic scenario and a save dialog opens, and a blank choice returns Cancelled without a
// message. Card and write errors are shown and returned in message; status becomes Written only
// when writeLines succeeds.
TrafficWriteOutcome writeTrafficInputFile(AppContext& app, qint16 trafficId, const QString& destination)
{
    TrafficWriteOutcome outcome;
    if (destination.isEmpty())
        app.setCurrentTrafficId(trafficId);
    const TrafficCards cards = trafficCardsFor(app.database(), trafficId);
    if (!cards.ok()) {
        outcome.message = cards.missingValue;
        app.ui().message(outcome.message);
        return outcome;
    }

    QString path = destination;
    if (path.isEmpty()) {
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
