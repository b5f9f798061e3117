// Times reading and checking a dispersion input file of 50 receptors and 24
// periods: the file read from disk and the reader with every rule, as
// check-dispersion and Get From File run them; then the whole import, from
// the file on disk to the new scenario committed in a temporary database,
// and the store alone.

#include "core/appcontext.h"
#include "db/database.h"
#include "db/scenariorepository.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "dispersion/dispersionlines.h"
#include "dispersion/import/dispersionfilereader.h"
#include "dispersion/import/dispersionimportstore.h"
#include "platform/coreplatform.h"
#include "runs/textfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace quarvo;

namespace {

// Builds one row of the named schema table with as many values as the table has columns. Each
// listed column is set at its position in the table, and every column not listed stays a null
// QVariant.
NamedRow row(const char* table, const QList<std::pair<const char*, QVariant>>& values)
{
    const db::Table& t = db::table(QString::fromLatin1(table));
    QVariantList all(t.columns.size());
    for (const auto& [column, value] : values)
        all[t.position(QString::fromLatin1(column))] = value;
    return NamedRow(t.name, all);
}

// Builds the scenario that becomes the input file. The main row's receptor_count, periods_read and
// time_blocks come from the counts passed in. It also holds one receptor row per receptor, one met
// row per period, 8 links and 8 lanes to match link_count 8, and 10 signal phases to match
// phase_count 10.
DispersionScenarioRows scenario(int receptors, int periods)
{
    DispersionScenarioRows rows;
    rows.main = row("DISPERSION_MODEL",
                    {{"title", "Bench: 50 receptors, 24 periods"}, {"lu92_file", "lu92.bin"},
                     {"emission_file", "mobile5.ems"}, {"periods_read", QString::number(periods)},
                     {"periods_average", "4"}, {"receptor_count", QString::number(receptors)},
                     {"surface_roughness", "0.00"}, {"settling_velocity", "0.00"}, {"deposition_velocity", "0.00"},
                     {"altitude", "0.00"}, {"time_blocks", QString::number(periods)}, {"start_time", "0700"},
                     {"link_count", "8"}, {"met_height", "10.0"}, {"lane_width", "3.33"}, {"phase_count", "10"},
                     {"time_step", "900"}, {"em_model", 1}});
    // Receptors step 16 in x and 1 down in y, so with 50 receptors x runs from -400 to 384 (n = 49
    // gives -400 + 784) and y from 25 to -24.
    for (int n = 0; n < receptors; ++n)
        rows.receptors << row("receptor_data", {{"receptor_name", QStringLiteral("Receptor %1").arg(n + 1)},
                                                {"x_coord", QString::number(-400 + 16 * n)},
                                                {"y_coord", QString::number(25 - n)}, {"z_coord", "1.8"}});
    // The serial is a literal 0 followed by n + 1, so the eight links are numbered 01 to 08.
    for (int n = 0; n < 8; ++n)
        rows.links << row("link_data", {{"serial_no", QStringLiteral("0%1").arg(n + 1)}, {"x1", "0000.0"},
                                        {"y1", "-11.7"}, {"x2", "-300.000"}, {"y2", "-11.660"},
                                        {"no_of_blocks", "30"}, {"no_of_links", "1"}, {"block_length", "10"},
                                        {"road_height", "00.0"}, {"mixing_width", "12.7"}});
    // Wind direction rises by 10 each period: 0, 10, up to 230 for the 24th period.
    for (int k = 0; k < periods; ++k)
        rows.met << row("met_data", {{"amb_windspeed", "1.5"}, {"amb_winddirection", QString::number(10 * k)},
                                     {"amb_stdev_direction", "15"}, {"stability_class", "4"},
                                     {"mixing_height", "1000."}, {"ambient_conc", "0.5"},
                                     {"ambient_temperature", "12"}});
    // The first four lanes get link_direction 1 and the last four get 0.
    for (int n = 0; n < 8; ++n)
        rows.lanes << row("lane_data", {{"link_direction", n < 4 ? "1" : "0"}, {"segment_count", "1"},
                                        {"segment_end_x", "0.0"}, {"segment_end_y", "10000."},
                                        {"segment_end_z", "10000."}, {"lanes_a", "2"}, {"lanes_b", "2"},
                                        {"lanes_c", "2"}, {"median_width_a", "10.0"}, {"median_width_b", "10.0"},
                                        {"median_width_c", "10.0"}, {"coord_a1", "0.0"}, {"coord_a2", "-8.3"},
                                        {"coord_b1", "0.0"}, {"coord_b2", "-8.3"}, {"coord_c1", "0.0"},
                                        {"coord_c2", "-8.3"}, {"offset_x", "10.0"}, {"offset_y", "0.0"}});
    // The ten phase times run from 20 to 29.
    for (int n = 0; n < 10; ++n)
        rows.signalPhases << row("signal_phases", {{"phase_time", QString::number(20 + n)}});
    return rows;
}

// The list is taken by value, so sorting leaves the caller's list unchanged. It returns the
// element at size / 2, the middle of 101 runs or the upper middle of 2000, converted from
// nanoseconds to microseconds.
double median(QList<qint64> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2] / 1e3;
}

// An odd count makes index kStoreRuns / 2 (50) the exact middle run.
constexpr int kStoreRuns = 101;

// Median time of imports that store a scenario, in microseconds; -1 when one
// is not stored. Each new scenario is removed again, untimed, so that every
// run meets the same database.
template <typename Import>
double medianStored(const QSqlDatabase& database, Import import)
{
    QList<qint64> times;
    for (int n = 0; n < kStoreRuns; ++n) {
        QElapsedTimer timer;
        timer.start();
        const std::optional<qint16> id = import(QStringLiteral("Imported %1").arg(n));
        times << timer.nsecsElapsed();
        // A failed import ends the whole measurement with -1 rather than leaving a gap in the
        // times.
        if (!id)
            return -1;
        // The removal starts only after the time is recorded, so it is not counted. It runs in its
        // own transaction, and either a failed remove or a failed commit returns -1.
        db::Transaction transaction(database);
        if (!db::ScenarioRepository(database, db::dispersionSchema()).remove(*id) || !transaction.commit())
            return -1;
    }
    return median(times);
}

// The whole import and the store alone, with each commit flushed to the disk
// (the connection's own setting) and with the flush left to the system.
bool benchStore(const QString& folder, const QString& file)
{
    // The database file sits in the same temporary folder as the input file. That folder is also
    // the app folder and the folder handed to each whole import.
    const QString path = folder + QStringLiteral("/quarvo.db");
    QString error;
    // Creating and opening must both succeed. The connection is opened under the name bench, the
    // same name given to the context below.
    if (!db::createNew(path, &error) || !db::openExisting(path, QStringLiteral("bench"), &error).isOpen())
        return false;
    CorePlatform platform;
    AppContext app;
    app.appFolder = folder;
    app.connectionName = QStringLiteral("bench");
    app.platform = &platform;
    const QSqlDatabase database = app.database();
    // One date is taken before any run and used for both dates of every import, so every run
    // stores the same dates.
    const QDate today = platform.today();

    QStringList lines;
    if (!textfile::readLines(file, &lines, nullptr))
        return false;
    // The file is read and checked once, outside any timing. The store-only runs reuse this
    // result, so their times cover only the rows and the commit.
    const dispersion::FileImport accepted = dispersion::readInputFile(lines);
    // Only a Stored status yields an id. Any other status becomes nullopt, which makes
    // medianStored return -1.
    auto whole = [&](const QString& name) -> std::optional<qint16> {
        const DispersionImportRun run = importDispersionFile(app, {name, file, today, today}, folder);
        return run.status == DispersionImportStatus::Stored ? std::optional<qint16>(run.id) : std::nullopt;
    };
    // Every store-only run inserts the same rows under a new name taken from medianStored.
    auto storeOnly = [&](const QString& name) {
        return storeDispersionImport(app, accepted, {name, file, today, today}).id;
    };
    for (const char* synchronous : {"FULL", "OFF"}) {
        QSqlQuery pragma(database);
        if (!pragma.exec(QStringLiteral("PRAGMA synchronous = %1").arg(QString::fromLatin1(synchronous))))
            return false;
        const double wholeTime = medianStored(database, whole);
        const double storeTime = medianStored(database, storeOnly);
        // A failure in either measurement returns false before anything is printed for that
        // setting.
        if (wholeTime < 0 || storeTime < 0)
            return false;
        std::printf("whole import into the database, synchronous = %s, median of %d runs:\n"
                    "  file on disk in, scenario stored:     %.1f us\n  store only (rows and commit):         %.1f us\n",
                    synchronous, kStoreRuns, wholeTime, storeTime);
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    // The input file lives in the temporary folder, which QTemporaryDir removes by default when
    // dir goes out of scope.
    const QString path = dir.filePath("quarvo.dat");
    // The lines come from the writer, so the reader checks exactly what the writer produces.
    const QStringList written = writeDispersionLines(scenario(50, 24));
    if (!textfile::writeLines(path, written, nullptr))
        return 1;

    // An even count of 2000 makes median take index 1000, the upper of the two middle runs.
    constexpr int runs = 2000;
    QList<qint64> whole, reader;
    int accepted = 0;
    for (int n = 0; n < runs; ++n) {
        QElapsedTimer timer;
        timer.start();
        QStringList lines;
        if (!textfile::readLines(path, &lines, nullptr))
            return 1;
        // The read time is taken before the reader starts. From the same run, whole holds disk
        // read plus check, and reader holds the check alone.
        const qint64 read = timer.nsecsElapsed();
        const dispersion::FileImport result = dispersion::readInputFile(lines);
        const qint64 done = timer.nsecsElapsed();
        whole << done;
        reader << done - read;
        // Each accepted result adds 1. A single rejection makes main return 1 before printing, so
        // the printed times always come from the accepted path.
        accepted += result.status == dispersion::FileImport::Status::Accepted;
    }
    if (accepted != runs)
        return 1;
    std::printf("read+check of a dispersion input file, 50 receptors, 24 periods (%lld lines), median of %d runs:\n"
                "  file read and reader with every rule: %.1f us\n  reader with every rule alone:        %.1f us\n",
                static_cast<long long>(written.size()), runs, median(whole), median(reader));
    // The store measurements run after the read timings are printed; if any of them fails, main
    // returns 1.
    return benchStore(dir.path(), path) ? 0 : 1;
}
