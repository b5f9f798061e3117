// Get From File as a whole: the new scenario stored from a card file, a file
// the writer wrote read back and written again, failures that leave the
// database as it was, quarvo-cli import-traffic's exit paths, and the
// command in the traffic editor.

#include "db/schema.h"
#include "platform/childwindowhost.h"
#include "runs/textfile.h"
#include "support/trafficfixture.h"
#include "traffic/import/trafficerrorreport.h"
#include "traffic/import/trafficimportstore.h"
#include "traffic/trafficwindow.h"
#include "traffic/trafficwriter.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace quarvo;

namespace {

// The leading blank belongs to the expected text: each use below compares a message with it
// exactly, or checks that standard error starts with it.
const QString kInvalid = " Invalid input file. Please enter a valid input file";

// A filled scenario whose written file passes every rule of the import: no
// main street green (the writer puts it where the rules want blanks),
// straight-through turns away from the intersection, control code "11" on
// the nodes other than the intersection.
int importableScenario(test::TestDatabase& db, int periods = 1)
{
    // The period count goes in as text. The three updates below are joined with &&, so the first
    // refused update skips the rest and the function returns 0. Callers test for id 1 or for a
    // non-empty card list.
    const int id = test::createFilledScenario(db, QString::number(periods));
    const QVariantList t{id};
    // The turning-movement update leaves out movements whose downstream node is 1, so only the
    // movements away from the intersection are forced to 100 percent through.
    const bool ok = id > 0 && db.exec("UPDATE TRAFFIC_MODEL SET main_green = '' WHERE traffic_id = ?", t)
                    && db.exec("UPDATE TURNING_MOVEMENTS SET pct_left = '0', pct_thru = '100', pct_right = '0' "
                               "WHERE downst_nodeno <> 1 AND traffic_id = ?", t)
                    && db.exec("UPDATE FIXED_TIME_TRAFFIC2 SET control_code = '11' WHERE traffic_id = ?", t);
    return ok ? id : 0;
}

QStringList cardsOf(test::TestDatabase& db, int id)
{
    // A writer that does not succeed gives an empty list rather than partial cards, and the tests
    // treat an empty list as failure.
    const TrafficCards cards = trafficCardsFor(db.database(), static_cast<qint16>(id));
    return cards.ok() ? cards.lines : QStringList{};
}

QString writeFile(const QString& path, const QStringList& lines)
{
    QString error;
    // If the write fails, an empty path is returned, and that empty path then reaches the import
    // as the file name.
    return textfile::writeLines(path, lines, &error) ? path : QString();
}

// Every row of every table, for "nothing changed" comparisons.
QStringList snapshot(test::TestDatabase& db)
{
    QStringList all;
    // ORDER BY 1 sorts each table on its first column, so two snapshots line up row for row
    // whatever order the database returns them in. The table-name prefix keeps equal rows of
    // different tables apart.
    for (const db::Table& t : db::tables())
        for (const QString& row : db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(t.name)))
            all << t.name + ": " + row;
    return all;
}

TrafficImportRun importInto(test::TestDatabase& db, const QString& name, const QString& file)
{
    // One fixed day fills both date fields, so the stored date_entered is known in advance and can
    // be compared in ninetyCardFileGivesItsRows.
    const QDate day(2026, 3, 14);
    // The test folder serves as the application folder, which is why a report is looked for as
    // netsim.err in db.folder().
    return importTrafficFile(db.database(), {name, file, day, day}, db.folder());
}

QString runText(const TrafficImportRun& r)
{
    // The status is printed as its number, so a failed QVERIFY2 shows which outcome came back
    // together with both message texts.
    return QStringLiteral("status %1 id %2: %3 / %4").arg(int(r.status)).arg(r.id).arg(r.message, r.detail);
}

class TestHost : public ChildWindowHost {
public:
    void showChild(QWidget* window, bool) override
    {
        // The bool is ignored. The child window deletes itself when closed, so nothing else has to
        // own it.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
};

} // namespace

class TrafficImportStoreTest : public QObject {
    Q_OBJECT
private slots:
    void ninetyCardFileGivesItsRows();
    void writtenFileImportedAndWrittenAgain();
    void writerAndImportDisagree_data();
    void writerAndImportDisagree();
    void failureLeavesDatabaseUnchanged_data();
    void failureLeavesDatabaseUnchanged();
    void cliExitPaths();
    void getFromFileInTheEditor();
};

void TrafficImportStoreTest::ninetyCardFileGivesItsRows()
{
    test::TestDatabase db;
    const int source = importableScenario(db);
    QVERIFY(source == 1);
    const QStringList cards = cardsOf(db, source);
    // A one-period scenario writes 90 cards, the same count the traffic run test finds in
    // netsim.trf.
    QCOMPARE(cards.size(), 90);
    const QString file = writeFile(db.folder() + "/elm.trf", cards);

    const TrafficImportRun r = importInto(db, "Imported", file);
    QVERIFY2(r.status == TrafficImportStatus::Stored, qPrintable(runText(r)));
    // The source holds id 1, and the new scenario takes the next id, 2.
    QCOMPARE(r.id, 2);
    const QVariantList t{2};
    // Groups scenario 2's rows of one table by one column, giving one "value|count" line per value
    // in ascending order.
    const auto counts = [&](const char* table, const char* column) {
        return db.rows(QStringLiteral("SELECT %1, count(*) FROM %2 WHERE traffic_id = ? GROUP BY %1 ORDER BY %1")
                           .arg(column, table),
                       t);
    };
    QCOMPARE(counts("DURATION_DETAILS", "duration"), QStringList{"900|1"});
    QCOMPARE(db.count("LINK_NAME_DATA", "traffic_id = 2"), 8);
    // These link kinds and counts are the ones the store creates for a new scenario's fixed
    // network, so the file rebuilt that network in full.
    QCOMPARE(counts("LINK_CHARACTERISTICS_DATA", "link_type"), (QStringList{"1|4", "2|12", "3|4"}));
    QCOMPARE(db.count("TURNING_MOVEMENTS", "traffic_id = 2"), 20);
    QCOMPARE(db.count("FIXED_TIME_TRAFFIC", "traffic_id = 2"), 9);
    QCOMPARE(counts("SIGNAL_INTERVALS", "interval_code"), QStringList{"1111|10"});
    QCOMPARE(db.count("FIXED_TIME_TRAFFIC2", "traffic_id = 2"), 8);
    QCOMPARE(db.count("DELIMITER_RECORDS", "traffic_id = 2"), 9);
    QCOMPARE(counts("LINK_VOLUMES", "iteration"), QStringList{"1|4"});
    QCOMPARE(db.count("VEHICLE_INFO", "traffic_id = 2"), 1);

    // child ids continue after the largest id of each whole table
    for (const db::Table& table : db::tables()) {
        // This skips tables that no scenario owns, and tables whose first column is traffic_id
        // itself, because those have no row id of their own to check.
        if (table.ownerColumn != "traffic_id" || table.columns.first().name == "traffic_id")
            continue;
        const QString id = table.columns.first().name;
        const QStringList range = db.rows(QStringLiteral("SELECT min(%1), max(%1), count(*) FROM %2 WHERE traffic_id = 2")
                                              .arg(id, table.name));
        // Scenario 1 is the only earlier owner, so its largest id here is the largest id in the
        // whole table.
        const int before = db.rows(QStringLiteral("SELECT max(%1) FROM %2 WHERE traffic_id = 1").arg(id, table.name))
                               .value(0)
                               .toInt();
        const QStringList parts = range.value(0).split('|');
        // The first new id follows directly after the old maximum.
        QCOMPARE(parts.value(0).toInt(), before + 1);
        // The ids have no gaps: for example, 20 rows from 21 to 40 give 40 - 21 + 1 = 20.
        QCOMPARE(parts.value(1).toInt() - parts.value(0).toInt() + 1, parts.value(2).toInt());
    }

    // input_file keeps only the file name, not the folder. output_file is filled by the import,
    // and main_green stays empty because importableScenario emptied it.
    QCOMPARE(db.rows("SELECT model_name, title, input_file, output_file, date_entered, run_id, fill_time, time_step, "
                     "card5_col53, inter_node, ref_offset, approach_node1, approach_node4, main_green "
                     "FROM TRAFFIC_MODEL WHERE traffic_id = 2"),
             QStringList{"Imported|CO HOT SPOT STUDY|elm.trf|netsim.out|2026-03-14|1|15|60|COAMK|1|0|11|41|"});
}

void TrafficImportStoreTest::writtenFileImportedAndWrittenAgain()
{
    test::TestDatabase db;
    // Two periods make the per-period rows (durations, link volumes) appear twice, so the round
    // trip also covers the second period.
    const int source = importableScenario(db, 2);
    const QStringList written = cardsOf(db, source);
    QVERIFY(!written.isEmpty());
    const TrafficImportRun r = importInto(db, "Again", writeFile(db.folder() + "/two.trf", written));
    QVERIFY2(r.status == TrafficImportStatus::Stored, qPrintable(runText(r)));
    // Writing the imported copy gives exactly the card list it was read from.
    QCOMPARE(cardsOf(db, r.id), written);

    // The file comes back to the byte; the rows differ only where the file
    // holds no value: the writer writes a pocket of "0" blank and no truck or
    // car-pool percentage at all, which come back as empty texts. Rows are
    // compared by value: the turning movements come back in the order the
    // writer writes them (by downstream node), not in the source's order.
    QStringList differences;
    for (const db::Table& table : db::tables()) {
        // Scenario-owned tables are compared together with the master table.
        if (table.ownerColumn != "traffic_id" && table.name != "TRAFFIC_MODEL")
            continue;
        // Drops the first column when it is traffic_id, otherwise the first two columns. The ids,
        // which must differ between source and copy, are left out of the comparison.
        const QStringList columns = table.columnNames().mid(table.columns.first().name == "traffic_id" ? 1 : 2);
        // Ordering by every compared column makes the rows of both copies meet in the same order,
        // whatever their insert order.
        const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE traffic_id = ? ORDER BY %1")
                                   .arg(columns.join(", "), table.name);
        const QStringList before = db.rows(select, {source});
        const QStringList after = db.rows(select, {r.id});
        QCOMPARE(after.size(), before.size());
        for (int row = 0; row < before.size(); ++row) {
            const QStringList a = before[row].split('|'), b = after[row].split('|');
            for (int c = 0; c < columns.size(); ++c) {
                const QString difference = QStringLiteral("%1.%2: %3 -> %4").arg(table.name, columns[c], a[c], b[c]);
                // Each distinct difference is listed only once, so twenty rows with the same
                // changed value add one entry.
                if (a[c] != b[c] && !differences.contains(difference))
                    differences << difference;
            }
        }
    }
    QCOMPARE(differences, (QStringList{"TRAFFIC_MODEL.input_file:  -> two.trf",
                                       "TRAFFIC_MODEL.output_file:  -> netsim.out",
                                       "TRAFFIC_MODEL.model_name: Filled 2 -> Again",
                                       "LINK_CHARACTERISTICS_DATA.rpocket_length: 0 -> ",
                                       "LINK_CHARACTERISTICS_DATA.rpocket_lanes: 0 -> ",
                                       "LINK_VOLUMES.pct_trucks: <null> -> ",
                                       "LINK_VOLUMES.pct_carpool: <null> -> "}));
}

void TrafficImportStoreTest::writerAndImportDisagree_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("codes");
    // Each row changes the source in a way the writer still writes but the import's rules refuse.
    // codes holds the error codes the report must list, in order.
    QTest::newRow("main street green written in cols 73-74")
        << "UPDATE TRAFFIC_MODEL SET main_green = '30'" << QStringList{"E35-002"};
    QTest::newRow("allow code written from col 21")
        << "UPDATE TURNING_MOVEMENTS SET allow_left = '1' WHERE upst_nodeno = 11 AND downst_nodeno = 1"
        << QStringList{"E21-003"};
    QTest::newRow("fill time of 3 digits reaches col 21")
        << "UPDATE TRAFFIC_MODEL SET fill_time = '120'" << QStringList{"REC02-COL21"};
    QTest::newRow("left pocket of 0 written blank")
        << "UPDATE LINK_CHARACTERISTICS_DATA SET lpocket_length = '0' WHERE upst_nodeno = 11 AND link_type = 3"
        << QStringList{"E11-004"};
}

void TrafficImportStoreTest::writerAndImportDisagree()
{
    QFETCH(QString, change);
    QFETCH(QStringList, codes);
    test::TestDatabase db;
    const int source = importableScenario(db);
    QVERIFY(db.exec(change));
    const QString file = writeFile(db.folder() + "/changed.trf", cardsOf(db, source));
    const TrafficImportRun r = importInto(db, "Changed", file);
    QVERIFY2(r.status == TrafficImportStatus::RulesFailed, qPrintable(runText(r)));
    QStringList report;
    // The import writes its report to reportPath, and this test reads it back line by line.
    QVERIFY(textfile::readLines(r.reportPath, &report, nullptr));
    QStringList expected;
    for (const QString& code : codes)
        expected << (code.startsWith('R') ? QStringLiteral("E000-00") : code) + ": " + trafficErrorMessage(code);
    // The first three report lines are the heading (the title line, a line of dashes, a blank
    // line), as the byte comparison in cliExitPaths shows.
    QCOMPARE(report.mid(3), expected);
    // A rules failure stores nothing, so only the source scenario remains.
    QCOMPARE(db.count("TRAFFIC_MODEL"), 1);
}

void TrafficImportStoreTest::failureLeavesDatabaseUnchanged_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    // Each row has a fault kind and the exact message the import must return for it.
    QTest::newRow("LINK_VOLUMES, the last table, refuses its rows") << "trigger" << QString(kImportStoreRefused);
    QTest::newRow("node an integer column cannot take, on the last card 195") << "node" << kInvalid;
    QTest::newRow("time step the Save check refuses once its box cuts it")
        << "step" << "Time Step value can only be between 50 and 200. Please enter a valid Time Step value";
}

void TrafficImportStoreTest::failureLeavesDatabaseUnchanged()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    test::TestDatabase db;
    const QStringList good = cardsOf(db, importableScenario(db));
    QVERIFY(!good.isEmpty());
    QStringList lines = good;
    if (fault == "trigger") {
        QVERIFY(db.exec("CREATE TRIGGER refuse_volumes BEFORE INSERT ON LINK_VOLUMES "
                        "BEGIN SELECT RAISE(ABORT, 'volumes refused'); END"));
    } else {
        // The node fault puts letters over the first four columns of the last card whose type is
        // 195. The other fault writes 0060 into columns 17-20 of the last card of type 4.
        const QString type = fault == "node" ? "195" : "4";
        int line = lines.size() - 1;
        // The card type is the text from column 78 on. The search starts at the last card and
        // walks back.
        while (lines[line].mid(77).trimmed() != type)
            --line;
        lines[line].replace(fault == "node" ? 0 : 16, 4, fault == "node" ? "abcd" : "0060");
    }
    // The snapshot is taken after the trigger is created, so only the import's own effect is
    // compared.
    const QStringList before = snapshot(db);

    const TrafficImportRun r = importInto(db, "Late", writeFile(db.folder() + "/late.trf", lines));
    // These are stored failures, not rule failures: no report is written, as the netsim.err check
    // below confirms.
    QVERIFY2(r.status == TrafficImportStatus::Failed, qPrintable(runText(r)));
    QCOMPARE(r.message, message);
    if (fault == "trigger")
        QVERIFY2(r.detail.contains("volumes refused"), qPrintable(r.detail));
    // Every row of every table is the same as before the import.
    QCOMPARE(snapshot(db), before);
    QVERIFY(!QFile::exists(db.folder() + "/netsim.err"));

    // Nothing was taken: the sound file gets the id and child ids the failed one would have had.
    QVERIFY(db.exec("DROP TRIGGER IF EXISTS refuse_volumes"));
    // Importing the unchanged cards now shows whether the failed attempt used up any id.
    const TrafficImportRun again = importInto(db, "Late", writeFile(db.folder() + "/good.trf", good));
    QCOMPARE(again.id, 2);
    // The source owns link volumes 1 to 4, so a first id of 5 here shows that nothing was taken.
    QCOMPARE(db.rows("SELECT min(link_volume_ID) FROM LINK_VOLUMES WHERE traffic_id = 2"), QStringList{"5"});
}

void TrafficImportStoreTest::cliExitPaths()
{
    test::TestDatabase db;
    const QStringList cards = cardsOf(db, importableScenario(db));
    QVERIFY(!cards.isEmpty());
    const QString good = writeFile(db.folder() + "/good.trf", cards);
    QStringList broken = cards;
    // Columns 39-40 of the second card get 13, which the report below names as an invalid month.
    broken[1].replace(38, 2, "13");
    const QString bad = writeFile(db.folder() + "/bad.trf", broken);
    // Only the first ten cards are kept, so the file ends before all its records are read.
    const QString cut = writeFile(db.folder() + "/cut.trf", cards.mid(0, 10));
    struct Result {
        int status;
        QString out, err;
    };
    auto cli = [&](const QString& name, const QString& file) {
        QProcess p;
        // The command-line program built beside the tests is run against the test database with
        // one name and one file.
        p.start(QStringLiteral(QUARVO_APP_DIR "/quarvo-cli"),
                {"import-traffic", "--db", db.path(), "--name", name, "--file", file});
        p.waitForFinished(60000);
        // A crash or a timeout gives -1, which can never equal the expected exit codes 0, 1 or 2.
        return Result{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                      QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
    };

    Result r = cli("From file", good);
    QCOMPARE(r.status, 0);
    // On success the program exits with 0 and prints only the new id on standard output.
    QCOMPARE(r.out, "2\n");
    QCOMPARE(db.rows("SELECT model_name, input_file FROM TRAFFIC_MODEL WHERE traffic_id = 2"),
             QStringList{"From file|good.trf"});

    const QString report = db.folder() + "/netsim.err";
    r = cli("Broken", bad);
    // Exit code 1 means the rules failed. Standard error then holds just the path of the report.
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, report + "\n");
    QCOMPARE(r.out, "");
    QFile file(report);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The report has a heading naming the input file, a line of 75 dashes, a blank line, then one
    // "code: message" line. It uses CRLF line ends and is read as Latin-1 bytes.
    QCOMPARE(file.readAll(), ("          TRAFFIC ERRORS FOUND ON INPUTFILE : " + bad + "\r\n          " + QString(75, '-')
                              + "\r\n\r\nE01-001: Invalid Month value in Record 01\r\n")
                                 .toLatin1());

    // Each of these refusals must give exit code 2. They are an empty name, a name that matches an
    // existing one apart from case and blanks, a file path too short, a missing file, and a file
    // that ends early.
    const QList<std::pair<QString, QString>> refusals{
        {"", "Please enter a Record Name"},
        {" from FILE ", "Duplicate Record Name. Please enter valid unique Record Name"},
        {"Short", "Please enter a valid input file"},
        {"Missing", kInvalid},
        {"Cut", kInvalid},
    };
    // the record name is refused before the file is opened
    const QString missing = db.folder() + "/missing.trf";
    const QStringList files{missing, missing, "ab", missing, cut};
    for (int n = 0; n < refusals.size(); ++n) {
        r = cli(refusals[n].first, files[n]);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.startsWith(refusals[n].second + "\n"), qPrintable(r.err));
        QCOMPARE(r.out, "");
    }
    // Only the source and the "From file" scenario were stored; none of the refused runs added
    // one.
    QCOMPARE(db.count("TRAFFIC_MODEL"), 2);
}

void TrafficImportStoreTest::getFromFileInTheEditor()
{
    test::TestDatabase db;
    const QStringList cards = cardsOf(db, importableScenario(db));
    QVERIFY(!cards.isEmpty());
    const QString good = writeFile(db.folder() + "/good.trf", cards);
    QStringList broken = cards;
    broken[1].replace(38, 2, "13");
    const QString bad = writeFile(db.folder() + "/bad.trf", broken);
    const QString cut = writeFile(db.folder() + "/cut.trf", cards.mid(0, 10));
    // With no current id, the list falls back to the last record, as
    // TrafficStoreTest::listSelectsCurrentTrafficId shows. With one scenario, that record is
    // Filled 1.
    db.state().setCurrentTrafficId(0);
    test::TestPlatform& ui = db.platform();

    TestHost host;
    TrafficWindow window(db.state(), host);
    window.show();
    auto click = [&](const char* name) { QTest::mouseClick(window.findChild<QPushButton*>(name), Qt::LeftButton); };
    auto* name = window.findChild<QLineEdit*>("txtmodelname");
    auto* fileBox = window.findChild<QLineEdit*>("txttrafile");
    auto* records = window.findChild<QComboBox*>("Cbotraffic");

    // the three refusals keep new-scenario mode and what was typed
    click("cmdins1");
    fileBox->setText(good);
    click("CmdGenInput");
    name->setText(" filled 1");
    click("CmdGenInput");
    name->setText("Elm");
    fileBox->setText(" ab ");
    click("CmdGenInput");
    // Each refusal is reported once and in click order, and the typed texts stay as they were.
    QCOMPARE(ui.messages, (QStringList{"Please enter a Record Name",
                                       "Duplicate Record Name. Please enter valid unique Record Name",
                                       "Please enter a valid input file"}));
    QVERIFY(window.editorState().newScenarioMode);
    QCOMPARE(name->text(), "Elm");
    QCOMPARE(fileBox->text(), " ab ");
    ui.messages.clear();

    // failed rules: the mode is cancelled and the report in the application folder shown
    ui.saveNames.enqueue(bad);
    click("cmdbrowse");
    click("CmdGenInput");
    QCOMPARE(ui.messages, QStringList());
    // A rules failure shows no message: the report from the application folder is opened instead.
    QCOMPARE(ui.shownFiles, QStringList{db.state().appFile("netsim.err")});
    QVERIFY(!window.editorState().newScenarioMode);
    // Leaving new-scenario mode brings back the record that was selected before.
    QCOMPARE(records->currentText(), "Filled 1");

    // not read through: the mode is cancelled with the message
    click("cmdins1");
    name->setText("Elm");
    fileBox->setText(cut);
    click("CmdGenInput");
    // A file that ends early is refused with the invalid-file message, and the mode still ends.
    QCOMPARE(ui.messages, QStringList{kInvalid});
    QVERIFY(!window.editorState().newScenarioMode);
    // Nothing was stored by the two failed attempts.
    QCOMPARE(db.count("TRAFFIC_MODEL"), 1);
    ui.messages.clear();

    // stored: the new scenario is selected and shown, out of new-scenario mode
    click("cmdins1");
    name->setText("Elm");
    fileBox->setText(good);
    click("CmdGenInput");
    QCOMPARE(ui.messages, QStringList());
    QCOMPARE(records->count(), 2);
    QCOMPARE(records->currentText(), "Elm");
    // Storing makes the new scenario the current one for the rest of the application, not only for
    // the editor.
    QCOMPARE(db.state().currentTrafficId(), 2);
    QCOMPARE(window.editorState().loadedId, 2);
    QVERIFY(!window.editorState().newScenarioMode);
    // The import button is disabled once the editor is out of new-scenario mode.
    QVERIFY(!window.findChild<QPushButton*>("CmdGenInput")->isEnabled());
    // The boxes are filled from the stored rows, so the user name and the period count come from
    // the imported file.
    QCOMPARE(window.findChild<QLineEdit*>("txtusername")->text(), "J ANALYST");
    QCOMPARE(window.findChild<QLineEdit*>("txttimeperiods")->text(), "1");
    // One period gives four link-volume rows.
    QCOMPARE(window.findChild<QTableView*>("DGlinkvolume")->model()->rowCount(), 4);
    // A freshly loaded scenario counts as unchanged.
    QVERIFY(!window.editorState().changed);
}

QTEST_MAIN(TrafficImportStoreTest)
#include "tst_trafficimportstore.moc"
