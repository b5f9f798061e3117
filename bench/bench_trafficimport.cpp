// Times reading and checking a traffic card file of 114 time periods against
// one of 1 time period of the same scenario, both as the writer writes them:
// from lines in memory, from the file on disk, and with a failing month on
// card 01 (every rule runs, no row is built); then the whole import, from the
// file on disk to the new scenario committed in a temporary database, and the
// store alone.

#include "core/appcontext.h"
#include "db/database.h"
#include "db/rows.h"
#include "db/scenariorepository.h"
#include "db/transaction.h"
#include "platform/coreplatform.h"
#include "runs/textfile.h"
#include "traffic/import/trafficcardreader.h"
#include "traffic/import/trafficimportstore.h"
#include "traffic/trafficstore.h"
#include "traffic/trafficwriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace quarvo;

namespace {

// A scenario with every value the import's rules want, written as cards.
QStringList writtenScenario(AppContext& state, int periods)
{
    TrafficStore store(state);
    TrafficEditorState editor;
    store.list(editor);
    store.beginNew(editor);
    TrafficMainBoxes& b = editor.boxes;
    b.recordName = QStringLiteral("Bench %1").arg(periods);
    b.title = "BENCH";
    b.userName = "BENCH";
    b.month = "3";
    b.day = "14";
    b.year = "26";
    b.startTime = "0700";
    b.timeStep = "60";
    b.timePeriods = QString::number(periods);
    b.refOffset = "0";
    if (!store.save(editor).saved)
        return {};
    const QSqlDatabase database = state.database();
    const QVariantList t{state.currentTrafficId()};
    const char* updates[] = {
        "UPDATE LINK_CHARACTERISTICS_DATA SET lanes_ser_entire_link = '2', chan_code = '11' "
        "WHERE link_type = 1 AND traffic_id = ?",
        "UPDATE LINK_CHARACTERISTICS_DATA SET Length_of_link = '500', lanes_ser_entire_link = '2', chan_code = '00', "
        "Desired_ff_speed = '30' WHERE link_type = 2 AND traffic_id = ?",
        "UPDATE LINK_CHARACTERISTICS_DATA SET Length_of_link = '400', lpocket_length = '100', rpocket_length = '0', "
        "lanes_ser_entire_link = '2', lpocket_lanes = '1', rpocket_lanes = '0', chan_code = '1000', "
        "Desired_ff_speed = '30', rtor_code = '1', ped_code = '0' WHERE link_type = 3 AND traffic_id = ?",
        "UPDATE TURNING_MOVEMENTS SET pct_left = '0', pct_thru = '100', pct_right = '0' WHERE traffic_id = ?",
        "UPDATE SIGNAL_INTERVALS SET interval_duration = '10', interval_code = '1111' WHERE traffic_id = ?",
        "UPDATE FIXED_TIME_TRAFFIC2 SET control_code = '11' WHERE traffic_id = ?",
        "UPDATE LINK_VOLUMES SET flow_rate = '500' WHERE traffic_id = ?",
        "UPDATE DELIMITER_RECORDS SET x_coord = '100', y_coord = '-50' WHERE traffic_id = ?",
    };
    for (const char* u : updates)
        if (!db::exec(database, QString::fromLatin1(u), t))
            return {};
    const TrafficCards cards = trafficCardsFor(database, static_cast<qint16>(state.currentTrafficId()));
    return cards.ok() ? cards.lines : QStringList{};
}

constexpr int kRepeats = 501;

// Median time of one read and check, in microseconds; -1 when the outcome
// is not the one expected.
template <typename Read>
double medianMicroseconds(Read read, TrafficImportOutcome expected)
{
    QList<qint64> times;
    for (int n = 0; n < kRepeats; ++n) {
        QElapsedTimer timer;
        timer.start();
        const TrafficImportResult r = read();
        times << timer.nsecsElapsed();
        if (r.outcome != expected)
            return -1;
    }
    std::sort(times.begin(), times.end());
    return times[kRepeats / 2] / 1e3;
}

constexpr int kStoreRepeats = 101;

// Median times of imports that store a scenario, of the 1-period and the
// 114-period file taken in turns (the disk's flush times drift), in
// microseconds; -1 when one is not stored. Each new scenario is removed
// again, untimed, so that every run meets the same database.
template <typename Import>
std::pair<double, double> medianStoredMicroseconds(const QSqlDatabase& database, Import oneImport, Import fullImport)
{
    QList<qint64> times[2];
    for (int n = 0; n < 2 * kStoreRepeats; ++n) {
        QElapsedTimer timer;
        timer.start();
        const std::optional<qint16> id = (n % 2 ? fullImport : oneImport)(QStringLiteral("Imported %1").arg(n));
        times[n % 2] << timer.nsecsElapsed();
        if (!id)
            return {-1, -1};
        db::Transaction transaction(database);
        if (!db::ScenarioRepository(database, db::trafficSchema()).remove(*id) || !transaction.commit())
            return {-1, -1};
    }
    for (QList<qint64>& t : times)
        std::sort(t.begin(), t.end());
    return {times[0][kStoreRepeats / 2] / 1e3, times[1][kStoreRepeats / 2] / 1e3};
}

bool report(const char* what, double one, double full)
{
    if (one < 0 || full < 0)
        return false;
    std::printf("%-34s %8.1f us %8.1f us %6.2f\n", what, one, full, full / one);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("quarvo.db");
    QString error;
    if (!db::createNew(path, &error) || !db::openExisting(path, "bench", &error).isOpen())
        return 1;
    CorePlatform platform;
    AppContext state;
    state.appFolder = dir.path();
    state.connectionName = "bench";
    state.platform = &platform;

    const QStringList one = writtenScenario(state, 1);
    const QStringList full = writtenScenario(state, 114);
    if (one.isEmpty() || full.isEmpty())
        return 1;
    const QString oneFile = dir.filePath("one.trf");
    const QString fullFile = dir.filePath("full.trf");
    if (!textfile::writeLines(oneFile, one, &error) || !textfile::writeLines(fullFile, full, &error))
        return 1;
    auto failingMonth = [](QStringList lines) {
        lines[1].replace(38, 2, QStringLiteral("13"));
        return lines;
    };
    const QStringList oneFailing = failingMonth(one);
    const QStringList fullFailing = failingMonth(full);
    auto fromLines = [](const QStringList& lines) { return [&lines] { return readTrafficCards(lines); }; };
    auto fromFile = [](const QString& file) {
        return [file] {
            QStringList lines;
            textfile::readLines(file, &lines, nullptr);
            return readTrafficCards(lines);
        };
    };
    const auto storable = TrafficImportOutcome::Storable;
    const auto failed = TrafficImportOutcome::RulesFailed;

    std::printf("traffic card file read and check, median of %d runs\n", kRepeats);
    std::printf("%-34s %11s %11s %6s\n", "", "1 period", "114 periods", "ratio");
    std::printf("%-34s %11lld %11lld\n", "lines", static_cast<long long>(one.size()), static_cast<long long>(full.size()));
    const bool ok = report("lines in, rows out", medianMicroseconds(fromLines(one), storable),
                           medianMicroseconds(fromLines(full), storable))
                    && report("file on disk in, rows out", medianMicroseconds(fromFile(oneFile), storable),
                              medianMicroseconds(fromFile(fullFile), storable))
                    && report("lines in, rules only (month 13)", medianMicroseconds(fromLines(oneFailing), failed),
                              medianMicroseconds(fromLines(fullFailing), failed));

    const QSqlDatabase database = state.database();
    const QDate today = platform.today();
    auto wholeImport = [&](const QString& file) {
        return [&, file](const QString& name) -> std::optional<qint16> {
            const TrafficImportRun run = importTrafficFile(database, {name, file, today, today}, dir.path());
            return run.status == TrafficImportStatus::Stored ? std::optional<qint16>(run.id) : std::nullopt;
        };
    };
    const TrafficImportResult oneRead = readTrafficCards(one);
    const TrafficImportResult fullRead = readTrafficCards(full);
    auto storeOnly = [&](const TrafficImportResult& result) {
        return [&](const QString& name) { return storeTrafficImport(database, result, {name, oneFile, today, today}).id; };
    };
    auto reportPair = [](const char* what, std::pair<double, double> times) {
        return report(what, times.first, times.second);
    };
    bool stored = true;
    for (const char* synchronous : {"FULL", "OFF"}) {
        // FULL is the connection's own setting: each commit waits for the
        // disk. OFF leaves the flush to the system and shows the work the
        // import itself does.
        QSqlQuery pragma(database);
        if (!pragma.exec(QStringLiteral("PRAGMA synchronous = %1").arg(QString::fromLatin1(synchronous))))
            return 1;
        std::printf("\nwhole import into the database, synchronous = %s, median of %d runs\n", synchronous,
                    kStoreRepeats);
        stored = stored
                 && reportPair("file on disk in, scenario stored",
                               medianStoredMicroseconds(database, wholeImport(oneFile), wholeImport(fullFile)))
                 && reportPair("store only (rows and commit)",
                               medianStoredMicroseconds(database, storeOnly(oneRead), storeOnly(fullRead)));
    }
    std::printf("(the issue asks for a ratio of at most 2)\n");
    return ok && stored ? 0 : 1;
}
