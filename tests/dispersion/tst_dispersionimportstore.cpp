// Get From File of the dispersion editor as a whole: a scenario the store made
// and the writer wrote, imported through the database and written again; a
// late failure that leaves the database as it was; quarvo-cli
// import-dispersion's exit paths.

#include "db/schema.h"
#include "dispersion/dispersionstore.h"
#include "dispersion/dispersionwriter.h"
#include "dispersion/import/dispersionimportstore.h"
#include "runs/textfile.h"
#include "support/testdatabase.h"
#include "traffic/trafficstore.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

using namespace quarvo;

namespace {

// Builds a dispersion scenario through the editor store, writes it to an input file, imports that
// file through importDispersionFile, and checks the result against the source row by row. A second
// test adds a SQLite trigger that aborts a late write, then checks that every table, the current
// id and the id counters are unchanged. The last test starts the built command-line program as its
// own process and checks its exit codes 0, 1 and 2, together with standard output, standard error
// and the error report. Each test uses its own test::TestDatabase, so ids start from an empty
// database. kInvalid is the shared refusal text for a missing or incomplete file, leading blank
// included.
const QString kInvalid = " Invalid input file. Please enter a valid input file";

// A traffic scenario with the fixed network, recorded as the last traffic
// run, so that New and Save make the default rows derived from it.
bool recordTrafficRun(test::TestDatabase& db)
{
    TrafficStore traffic(db.state());
    TrafficEditorState e;
    traffic.list(e);
    traffic.beginNew(e);
    e.boxes.recordName = "Morning peak";
    e.boxes.timeStep = "60";
    e.boxes.timePeriods = "1";
    // The && skips the traffic_lastrun update when the save fails, and the function returns false
    // if either step fails.
    return traffic.save(e).saved
           && db.exec("UPDATE file_locations SET traffic_lastrun = ?", {db.state().currentTrafficId()});
}

// New and Save in the dispersion editor, then the values a user types into
// the boxes and grids so that the written file passes every rule: two
// receptors, `periods` met rows, three signal phases. The scenario's id or 0.
int importableScenario(test::TestDatabase& db, int periods, bool mobile6)
{
    // Returns 0 at the first failed step, and every caller checks for an id above 0.
    if (!recordTrafficRun(db))
        return 0;
    DispersionStore store(db.state());
    DispersionEditorState editor;
    store.open(editor);
    store.beginNew(editor);
    DispersionMainBoxes& b = editor.boxes;
    b.recordName = "Elm and Main";
    b.title = "Elm St: peak hour"; // a colon, kept whole
    b.emissionFile = "winter.ems";
    b.startTime = "0700";
    b.receptorCount = "2";
    // Both period boxes get the same count, so the met grid that Save creates holds that many
    // rows, which the tests count later.
    b.periodsRead = b.timeBlocks = QString::number(periods);
    editor.mobile6 = mobile6;
    if (!store.save(editor).saved)
        return 0;
    // Save leaves the new id in loadedId. The fresh database holds only this scenario, so most
    // statements below need no dispersion_id filter.
    const QVariant id = editor.loadedId;
    // Met values change with met_Id so that a dropped or reordered row shows up in the round trip:
    // met_Id 1 gives wind speed '1.1', direction 201, stability 2 and temperature -4, and
    // stability 1 + met_Id % 6 stays within 1..6.
    bool ok = db.exec("UPDATE receptor_data SET receptor_name = 'NE corner', x_coord = '12', y_coord = '12' "
                      "WHERE receptor_Id = 1")
              && db.exec("UPDATE receptor_data SET receptor_name = 'SW far', x_coord = '-400', y_coord = '-400' "
                         "WHERE receptor_Id = 2")
              && db.exec("UPDATE met_data SET amb_windspeed = '1.' || met_Id, amb_winddirection = 200 + met_Id, "
                         "amb_stdev_direction = '15', stability_class = 1 + met_Id % 6, ambient_conc = '0.5', "
                         "ambient_temperature = met_Id - 5")
              && db.exec("UPDATE lane_data SET segment_count = '2', segment_end_x = '100.', lanes_b = '3' "
                         "WHERE lane_Id = 1")
              && db.exec("DELETE FROM signal_phases")
              && db.exec("UPDATE DISPERSION_MODEL SET phase_count = '3'");
    // signal_phases is emptied first, so the coalesce gives ids 1, 2 and 3 to the phase times 30,
    // 4 and 26.
    for (const char* time : {"30", "4", "26"})
        ok = ok && db.exec("INSERT INTO signal_phases (signal_Id, dispersion_id, phase_time) "
                           "VALUES ((SELECT coalesce(max(signal_Id), 0) + 1 FROM signal_phases), ?, ?)",
                           {id, time});
    // ok chains every step, so one failed statement makes the whole scenario count as not built.
    return ok ? id.toInt() : 0;
}

QStringList linesOf(test::TestDatabase& db, int id)
{
    // A scenario that cannot be read yields an empty list, which the callers' isEmpty checks and
    // comparisons then reject.
    const auto rows = readDispersionScenario(db.database(), static_cast<qint16>(id));
    return rows ? writeDispersionLines(*rows) : QStringList{};
}

QString writeFile(const QString& path, const QStringList& lines)
{
    QString error;
    // Returns the path, or an empty string when the write fails. The error text is not kept.
    return textfile::writeLines(path, lines, &error) ? path : QString();
}

// Every row of every table, for "nothing changed" comparisons.
QStringList snapshot(test::TestDatabase& db)
{
    QStringList all;
    // Ordering by the first column makes two snapshots comparable whatever row order SQLite would
    // return.
    for (const db::Table& t : db::tables())
        for (const QString& row : db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(t.name)))
            all << t.name + ": " + row;
    return all;
}

DispersionImportRun importInto(test::TestDatabase& db, const QString& name, const QString& file)
{
    DispersionImportRequest request;
    request.recordName = name;
    request.fileBox = file;
    // Fixed dates keep the stored date columns comparable between runs.
    request.dateEntered = QDate(2026, 3, 14);
    request.dateModified = QDate(2026, 3, 15);
    return importDispersionFile(db.state(), request, db.folder());
}

QString runText(const DispersionImportRun& r)
{
    // Used as failure text, so a wrong status shows the message and detail the import gave.
    return QStringLiteral("status %1 id %2: %3 / %4").arg(int(r.status)).arg(r.id).arg(r.message, r.detail);
}

} // namespace

class DispersionImportStoreTest : public QObject {
    Q_OBJECT
private slots:
    void writtenScenarioImportedAndWrittenAgain_data();
    void writtenScenarioImportedAndWrittenAgain();
    void lateFailureLeavesDatabaseUnchanged_data();
    void lateFailureLeavesDatabaseUnchanged();
    void cliExitPaths();
};

void DispersionImportStoreTest::writtenScenarioImportedAndWrittenAgain_data()
{
    QTest::addColumn<int>("periods");
    QTest::addColumn<bool>("mobile6");
    QTest::newRow("four periods, Mobile5") << 4 << false;
    QTest::newRow("twenty-four periods, Mobile6") << 24 << true;
}

void DispersionImportStoreTest::writtenScenarioImportedAndWrittenAgain()
{
    QFETCH(int, periods);
    QFETCH(bool, mobile6);
    test::TestDatabase db;
    const int source = importableScenario(db, periods, mobile6);
    QVERIFY(source > 0);
    const QStringList written = linesOf(db, source);
    QVERIFY(!written.isEmpty());
    // Messages raised while building the scenario are cleared, so the later check sees only what
    // the import reports.
    db.platform().clear();
    // The spy is created after setup, so it counts only signals sent by the import.
    QSignalSpy announced(&db.state(), &AppContext::currentDispersionIdChanged);

    const DispersionImportRun r = importInto(db, "Imported", writeFile(db.folder() + "/elm.dat", written));
    QVERIFY2(r.status == DispersionImportStatus::Stored, qPrintable(runText(r)));
    // The source is scenario 1 in a fresh database, so the import takes the next id, 2.
    QCOMPARE(r.id, qint16(source + 1));
    // Writing the imported rows must give back the very same lines, which shows nothing in the
    // file was lost or altered.
    QCOMPARE(linesOf(db, r.id), written);
    QCOMPARE(db.state().currentDispersionId(), r.id);
    QCOMPARE(announced.size(), 1); // once, after the commit
    QCOMPARE(db.platform().messages, QStringList());

    const QVariantList t{r.id};
    // The receptor, met and signal counts follow the values set in importableScenario. The link
    // and lane rows that New made carry over in equal numbers.
    QCOMPARE(db.count("receptor_data", "dispersion_id = ?", t), 2);
    QCOMPARE(db.count("link_data", "dispersion_id = ?", t), 8);
    QCOMPARE(db.count("met_data", "dispersion_id = ?", t), periods);
    QCOMPARE(db.count("lane_data", "dispersion_id = ?", t), 8);
    QCOMPARE(db.count("signal_phases", "dispersion_id = ?", t), 3);
    // each table's ids continue after its largest id, in file order
    QCOMPARE(db.rows("SELECT min(met_Id), max(met_Id) FROM met_data WHERE dispersion_id = ?", t),
             QStringList{QStringLiteral("%1|%2").arg(periods + 1).arg(2 * periods)});
    // With four periods, source met ids 1..4 become imported ids 5..8. Signal ids 4, 5 and 6
    // follow the source's 1, 2 and 3 and keep the phase times in file order.
    QCOMPARE(db.rows("SELECT signal_Id, phase_time FROM signal_phases WHERE dispersion_id = ? ORDER BY signal_Id", t),
             (QStringList{"4|30", "5|4", "6|26"}));

    // The rows come back as they were, but for what the file does not hold:
    // the record name and dates are the editor's, the input and output file
    // names the import's. The main row's mixing height and ambient
    // concentration (never written) are those of New on both sides.
    QStringList differences;
    for (const db::Table& table : db::tables()) {
        // Only the main table and the tables owned through dispersion_id are compared.
        if (table.ownerColumn != "dispersion_id" && table.name != "DISPERSION_MODEL")
            continue;
        // The main table's leading column and each child table's two leading columns are left out
        // of the comparison. Rows are paired in the order of the first column.
        const QStringList columns = table.columnNames().mid(table.name == "DISPERSION_MODEL" ? 1 : 2);
        const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE dispersion_id = ? ORDER BY %3")
                                   .arg(columns.join(", "), table.name, table.columns.first().name);
        const QStringList before = db.rows(select, {source});
        const QStringList after = db.rows(select, t);
        QCOMPARE(after.size(), before.size());
        for (int row = 0; row < before.size(); ++row) {
            // db.rows joins columns with '|', as in "4|30", so splitting lines up column c of both
            // rows.
            const QStringList a = before[row].split('|'), b = after[row].split('|');
            for (int c = 0; c < columns.size(); ++c) {
                const QString difference = QStringLiteral("%1.%2: %3 -> %4").arg(table.name, columns[c], a[c], b[c]);
                // Each distinct change is listed once even when many rows share it, so the
                // expected list does not depend on row counts.
                if (a[c] != b[c] && !differences.contains(difference))
                    differences << difference;
            }
        }
    }
    // Only these four columns may differ. Any other changed value fails the comparison, naming its
    // table, its column and both values.
    QCOMPARE(differences, (QStringList{"DISPERSION_MODEL.model_name: Elm and Main -> Imported",
                                       "DISPERSION_MODEL.input_file:  -> elm.dat",
                                       "DISPERSION_MODEL.output_file:  -> quarvo.out",
                                       "DISPERSION_MODEL.date_modified: 2026-03-14 -> 2026-03-15"}));

    // the editor shows the new scenario, out of new-scenario mode
    DispersionStore store(db.state());
    DispersionEditorState editor;
    store.open(editor);
    // beginNew and changed = true set up the state that showImportedScenario is expected to clear.
    store.beginNew(editor);
    editor.changed = true;
    showImportedScenario(store, editor, r.id);
    QVERIFY(!editor.newScenarioMode);
    QVERIFY(editor.records.enabled);
    QVERIFY(!editor.changed);
    QCOMPARE(editor.records.selectedName(), QStringLiteral("Imported"));
    QCOMPARE(editor.loadedId, r.id);
    QCOMPARE(editor.boxes.title, QStringLiteral("Elm St: peak hour"));
    // Both the met grid and savedPeriods follow the imported period count, 4 or 24.
    QCOMPARE(editor.rowSets.rowSet(dispersion::ChildTable::Met)->rowCount(), periods);
    QCOMPARE(editor.savedPeriods, periods);
}

void DispersionImportStoreTest::lateFailureLeavesDatabaseUnchanged_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("detail");
    // The first row refuses inserts into signal_phases, named here as the last table, so the
    // failure comes late in the import. The second row refuses the main-row update and expects the
    // store's general message.
    QTest::newRow("signal_phases, the last table, refuses its rows")
        << "BEFORE INSERT ON signal_phases" << QString(kDispersionImportStoreRefused) << "signal_phases: refused";
    QTest::newRow("the main-row save is refused, without a message of its own")
        << "BEFORE UPDATE ON DISPERSION_MODEL"
        << "The dispersion scenario could not be saved: the database refused a change."
        << "the main row could not be saved";
}

void DispersionImportStoreTest::lateFailureLeavesDatabaseUnchanged()
{
    QFETCH(QString, trigger);
    QFETCH(QString, message);
    QFETCH(QString, detail);
    test::TestDatabase db;
    const int source = importableScenario(db, 4, false);
    QVERIFY(source > 0);
    // The file is written before the trigger exists, so only the import meets the refusal.
    const QString file = writeFile(db.folder() + "/late.dat", linesOf(db, source));
    // RAISE(ABORT) makes SQLite fail the triggering statement with the text 'refused', which the
    // expected detail contains.
    QVERIFY(db.exec("CREATE TRIGGER refuse " + trigger + " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QStringList before = snapshot(db);
    db.platform().clear();
    QSignalSpy announced(&db.state(), &AppContext::currentDispersionIdChanged);

    const DispersionImportRun r = importInto(db, "Late", file);
    QVERIFY2(r.status == DispersionImportStatus::Failed, qPrintable(runText(r)));
    QCOMPARE(r.message, message);
    QVERIFY2(r.detail.contains(detail), qPrintable(r.detail));
    // Every row of every table must match the snapshot, so any rows written before the refusal
    // were rolled back.
    QCOMPARE(snapshot(db), before);
    QCOMPARE(db.state().currentDispersionId(), qint16(source));
    QCOMPARE(announced.size(), 0);
    QCOMPARE(db.platform().messages, QStringList()); // the caller tells the user
    // A storage failure writes no error report, unlike a file that breaks a rule.
    QVERIFY(!QFile::exists(db.folder() + "/quarvo.err"));

    // Nothing was taken: the same file gets the ids the failed import would have had.
    QVERIFY(db.exec("DROP TRIGGER refuse"));
    const DispersionImportRun again = importInto(db, "Late", file);
    QCOMPARE(again.id, qint16(source + 1));
    // dispersion_id 2 is source + 1. Met ids start at 5 and signal ids at 4, the same as in the
    // round-trip test, so the failed import used up no ids.
    QCOMPARE(db.rows("SELECT min(met_Id) FROM met_data WHERE dispersion_id = 2"), QStringList{"5"});
    QCOMPARE(db.rows("SELECT min(signal_Id) FROM signal_phases WHERE dispersion_id = 2"), QStringList{"4"});
}

void DispersionImportStoreTest::cliExitPaths()
{
    test::TestDatabase db;
    const QStringList lines = linesOf(db, importableScenario(db, 4, false));
    QVERIFY(!lines.isEmpty());
    const QString good = writeFile(db.folder() + "/good.dat", lines);
    QStringList broken = lines;
    // Changing the time step from 900 to 600 leaves the file readable but breaks a value rule,
    // which gives exit code 1 rather than 2.
    broken.replaceInStrings("time step must be 900   :900", "time step must be 900   :600");
    const QString bad = writeFile(db.folder() + "/bad.dat", broken);
    // Keeping only the first 20 lines makes a file that is cut short, and it is refused like a
    // missing one.
    const QString cut = writeFile(db.folder() + "/cut.dat", lines.mid(0, 20));
    struct Result {
        int status;
        QString out, err;
    };
    // Each call runs the built program against the test database file, so any import it makes can
    // be seen through db afterwards.
    auto cli = [&](const QString& name, const QString& file) {
        QProcess p;
        p.start(QStringLiteral(QUARVO_APP_DIR "/quarvo-cli"),
                {"import-dispersion", "--db", db.path(), "--name", name, "--file", file});
        p.waitForFinished(60000);
        // A crash is reported as status -1 in place of an exit code.
        return Result{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                      QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
    };

    Result r = cli("From file", good);
    QCOMPARE(r.status, 0);
    // Success prints only the new id, 2, on standard output.
    QCOMPARE(r.out, "2\n");
    QCOMPARE(db.rows("SELECT model_name, input_file FROM DISPERSION_MODEL WHERE dispersion_id = 2"),
             QStringList{"From file|good.dat"});

    const QString report = db.folder() + "/quarvo.err";
    r = cli("Broken", bad);
    QCOMPARE(r.status, 1);
    // A rule failure writes quarvo.err beside the database and prints its path on standard error.
    // The report uses CRLF line ends and has a header naming the input file, a rule of 75 dashes,
    // and one coded line per error.
    QCOMPARE(r.err, report + "\n");
    QCOMPARE(r.out, "");
    QFile file(report);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), ("          DISPERSE ERRORS FOUND ON INPUTFILE : " + bad + "\r\n          "
                              + QString(75, '-') + "\r\n\r\nE05-020: Invalid Time Step value. Time step must be 900\r\n")
                                 .toLatin1());

    // the record name is refused before the file is opened
    const QString missing = db.folder() + "/missing.dat";
    // Each case must exit with code 2 and put its message first on standard error. The cases are a
    // refused name, a name matching "From file" apart from blanks and case, a missing file, and a
    // cut file.
    const QList<std::tuple<QString, QString, QString>> failures{
        {" ab ", missing, "Please enter valid Record Name"},
        {" from FILE ", missing, "Duplicate Record Name. Please enter valid unique Record Name"},
        {"Missing", missing, kInvalid},
        {"Cut", cut, kInvalid},
    };
    for (const auto& [name, input, message] : failures) {
        r = cli(name, input);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.startsWith(message + "\n"), qPrintable(r.err));
        QCOMPARE(r.out, "");
    }
    // Only the source scenario and the one good import remain, so neither the broken file nor any
    // refused case added a row.
    QCOMPARE(db.count("DISPERSION_MODEL"), 2);
}

QTEST_MAIN(DispersionImportStoreTest)
#include "tst_dispersionimportstore.moc"
