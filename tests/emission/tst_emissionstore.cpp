// The emission store over a test database: the save checks in order, the
// rows of a new, copied or imported scenario, the temperature-count question,
// delete with its rows, the read-only default scenarios, the rates file
// written on save, and the requested emission id.

#include "emission/defaultscenarios.h"
#include "emission/emissionstore.h"
#include "runs/textfile.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QtTest>

using namespace quarvo;
using namespace quarvo::emission;
using quarvo::test::TestDatabase;

namespace {

// A new scenario saved through the store; its id, or 0.
qint32 addScenario(TestDatabase& db, const QString& name, const QString& file, const QString& temperatures,
                   bool mobile6 = false)
{
    // Follows the editor's call order: list, then beginNew, then fill the boxes, then save. The
    // new id is read only when the save reports success, otherwise 0, so callers can check id > 0.
    EmissionStore store(db.state());
    EmissionEditorState s;
    store.list(s);
    store.beginNew(s);
    s.boxes.recordName = name;
    s.boxes.inputFile = file;
    s.boxes.temperatures = temperatures;
    s.boxes.mobile6 = mobile6;
    return store.save(s).saved ? s.loadedId : 0;
}

// A read failure gives an empty list; the error text is dropped.
QStringList fileLines(const QString& path)
{
    QStringList lines;
    QString error;
    textfile::readLines(path, &lines, &error);
    return lines;
}

} // namespace

class TestEmissionStore : public QObject {
    Q_OBJECT
private slots:
    void saveChecksInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("temperatures");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        // The four count rows below share this one message.
        const QString badCount = "Invalid Total number of Temperatures. Please enter valid data";
        // A name of blanks counts as empty, and the name is checked before the invalid count and
        // file of this row.
        QTest::newRow("empty name") << "  " << "abc" << "" << "Invalid Record Name. Please enter valid Record Name"
                                    << int(EmissionBox::RecordName);
        // " winter " clashes with "Winter" once trimmed and compared without case; count and file
        // here are valid, so only the name can be refused.
        QTest::newRow("duplicate name, other case")
            << " winter " << "3" << "new.dat" << "Duplicate Record Name. Please enter valid unique Record Name"
            << int(EmissionBox::RecordName);
        QTest::newRow("count 0") << "A" << "0" << "a.dat" << badCount << int(EmissionBox::Temperatures);
        QTest::newRow("count -2") << "A" << "-2" << "a.dat" << badCount << int(EmissionBox::Temperatures);
        // "abc" with an empty file still reports the count, so the count is checked before the
        // file.
        QTest::newRow("count abc") << "A" << "abc" << "" << badCount << int(EmissionBox::Temperatures);
        // The count must be a whole number; "2.5" is refused.
        QTest::newRow("count 2.5") << "A" << "2.5" << "a.dat" << badCount << int(EmissionBox::Temperatures);
        QTest::newRow("empty file") << "A" << "2" << " " << "Invalid Input File. Please enter valid Input file name"
                                    << int(EmissionBox::InputFile);
        // Only a bare file name is accepted; a name with a folder part is refused.
        QTest::newRow("file with a folder")
            << "A" << "2" << "../a.dat" << "Invalid Input File. Please enter valid Input file name"
            << int(EmissionBox::InputFile);
        // Trimmed and compared without case, " WINTER.DAT " matches the first scenario's
        // winter.dat.
        QTest::newRow("duplicate file") << "A" << "2" << " WINTER.DAT "
                                        << "Duplicate Input File. Please enter unique Input file name"
                                        << int(EmissionBox::InputFile);
    }
    void saveChecksInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, temperatures);
        QFETCH(QString, file);
        QFETCH(QString, message);
        QFETCH(int, focus);
        TestDatabase db;
        QVERIFY(addScenario(db, "Winter", "winter.dat", "2") > 0);
        // Cleared so the refusal's message is the only one counted below.
        db.platform().messages.clear();
        EmissionStore store(db.state());
        EmissionEditorState s;
        store.list(s);
        store.beginNew(s);
        s.boxes.recordName = name;
        s.boxes.temperatures = temperatures;
        s.boxes.inputFile = file;
        const EmissionSaveResult result = store.save(s);
        QVERIFY(!result.saved);
        QCOMPARE(result.refusal, message);
        QCOMPARE(int(result.focus), focus);
        // The refusal is also shown exactly once through the platform's messages.
        QCOMPARE(db.platform().messages, QStringList{message});
        // Still only the first scenario: a refused save stores nothing.
        QCOMPARE(db.count("EMISSION_MODEL"), 1);
        QVERIFY(s.newScenarioMode); // the entered values stay for correcting
    }

    void newScenarioGetsEmptyRowsAndItsFile()
    {
        TestDatabase db;
        const qint32 id = addScenario(db, "Summer", "summer.dat", "3", true);
        QVERIFY(id > 0);
        // Three rows with blank temperature and rates; em_type 2 is the Mobile6 layout chosen by
        // mobile6 = true.
        QCOMPARE(db.rows("SELECT count(*), min(temperature), max(rate_16), min(em_type) FROM EMISSION_TEMPERATURES "
                         "WHERE Emission_Id = ?", {id}),
                 QStringList{"3|||2"});
        const QStringList lines = fileLines(db.state().appFile("summer.dat"));
        // Twenty lines is the Mobile6 layout: header, count, temperatures, sixteen rate lines and
        // /END/.
        QCOMPARE(lines.size(), 20);
        QCOMPARE(lines[1], QStringLiteral("   3"));
        // A successful save also records the new scenario as the requested emission id.
        QCOMPARE(db.state().requestedEmissionId(), id);
        // Saving it again under its own name is accepted.
        EmissionStore store(db.state());
        EmissionEditorState s;
        store.list(s, id);
        // The name differs from the stored "Summer" by a leading blank and case, yet is accepted
        // because the clash check leaves out the scenario being edited.
        s.boxes.recordName = " summer";
        QVERIFY(store.save(s).saved);
    }

    void renamingToAnotherNameIsRefused()
    {
        TestDatabase db;
        addScenario(db, "Winter", "winter.dat", "1");
        const qint32 id = addScenario(db, "Summer", "summer.dat", "1");
        EmissionStore store(db.state());
        EmissionEditorState s;
        store.list(s, id);
        // "WINTER" clashes with the other scenario when compared without case; the stored name
        // must stay "Summer".
        s.boxes.recordName = "WINTER";
        QVERIFY(!store.save(s).saved);
        QCOMPARE(db.rows("SELECT model_name FROM EMISSION_MODEL WHERE Emission_Id = ?", {id}), QStringList{"Summer"});
    }

    void countQuestion_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No keeps rows and number") << false;
        QTest::newRow("Yes replaces the rows") << true;
    }
    void countQuestion()
    {
        QFETCH(bool, yes);
        TestDatabase db;
        const qint32 id = addScenario(db, "Winter", "winter.dat", "2");
        // Marks the existing rows so kept rows can be told apart from fresh empty ones.
        QVERIFY(db.exec("UPDATE EMISSION_TEMPERATURES SET temperature = '40'"));
        EmissionStore store(db.state());
        EmissionEditorState s;
        store.list(s, id);
        s.boxes.temperatures = "4";
        // Changing the count of a stored scenario asks exactly one question; the queued answer
        // decides.
        db.platform().answers.enqueue(yes);
        QVERIFY(store.save(s).saved);
        QCOMPARE(db.platform().questions.size(), 1);
        const QString number = yes ? "4" : "2";
        QCOMPARE(db.rows("SELECT no_of_temperatures FROM EMISSION_MODEL"), QStringList{number});
        // Yes gives four fresh rows with blank temperatures; No keeps the two old rows marked 40
        // and resets the box and stored count to 2.
        QCOMPARE(db.rows("SELECT count(*), max(temperature) FROM EMISSION_TEMPERATURES"),
                 QStringList{yes ? "4|" : "2|40"});
        QCOMPARE(s.boxes.temperatures, number);
    }

    void saveAsCopiesEveryRate()
    {
        TestDatabase db;
        const qint32 source = addScenario(db, "Winter", "winter.dat", "2", true);
        // Gives every row a temperature and a rate_16 made from its own row id, so order and
        // column contents of the copy can be checked.
        QVERIFY(db.exec("UPDATE EMISSION_TEMPERATURES SET temperature = Emission_Temperature_Id, rate_01 = 'a', "
                        "rate_16 = 'p' || Emission_Temperature_Id"));
        EmissionStore store(db.state());
        EmissionEditorState s;
        store.list(s, source);
        store.beginSaveAs(s);
        s.boxes.recordName = "Copy";
        s.boxes.inputFile = "copy.dat";
        QVERIFY(store.save(s).saved);
        QVERIFY(s.loadedId != source);
        const QString select = "SELECT temperature, rate_01, rate_16, em_type FROM EMISSION_TEMPERATURES "
                               "WHERE Emission_Id = ? ORDER BY Emission_Temperature_Id";
        // Ordered by row id, the copy's rows equal the source's row for row, em_type included.
        QCOMPARE(db.rows(select, {s.loadedId}), db.rows(select, {source}));
        // The copy's own file is written on save in the twenty-line Mobile6 layout.
        QCOMPARE(fileLines(db.state().appFile("copy.dat")).size(), 20);
    }

    void deleteRemovesTheRows()
    {
        TestDatabase db;
        const qint32 id = addScenario(db, "Winter", "winter.dat", "3");
        addScenario(db, "Summer", "summer.dat", "2");
        EmissionStore store(db.state());
        EmissionEditorState s;
        store.list(s, id);
        store.deleteOrCancel(s);
        QCOMPARE(db.count("EMISSION_MODEL"), 1);
        // Only Summer's two rows remain; Winter's three went with its scenario.
        QCOMPARE(db.count("EMISSION_TEMPERATURES"), 2);
        QCOMPARE(db.count("EMISSION_TEMPERATURES", "Emission_Id = ?", {id}), 0);
    }

    void defaultScenariosAreReadOnly()
    {
        TestDatabase db;
        QString error;
        QVERIFY2(addDefaultEmissionScenarios(db.database(), QDate(2026, 3, 14), &error), qPrintable(error));
        const QStringList before = db.rows("SELECT * FROM EMISSION_TEMPERATURES");
        EmissionStore store(db.state());
        // Indices 0 and 1 are the two defaults; save, delete and save-as must each be refused on
        // both.
        for (int index : {0, 1}) {
            EmissionEditorState s;
            store.list(s);
            store.select(s, index);
            QVERIFY(store.isReadOnly(s));
            s.boxes.recordName = "Changed";
            QVERIFY(!store.save(s).saved);
            store.deleteOrCancel(s);
            store.beginSaveAs(s);
            // Save As on a default does not enter New mode.
            QVERIFY(!s.newScenarioMode);
        }
        QCOMPARE(db.rows("SELECT model_name FROM EMISSION_MODEL ORDER BY Emission_Id"),
                 (QStringList{"Mobile5", "Mobile6"}));
        QCOMPARE(db.rows("SELECT * FROM EMISSION_TEMPERATURES"), before);
        // Two defaults times three refused actions give six read-only messages.
        QCOMPARE(db.platform().messages.count(QString::fromLatin1(kEmissionReadOnlyMessage)), 6);
    }

    void writeWithoutRowsWritesNothing()
    {
        TestDatabase db;
        const qint32 id = addScenario(db, "Winter", "winter.dat", "2");
        // Removing the rows and the file written on save means any file found afterwards would
        // come from this write.
        QVERIFY(db.exec("DELETE FROM EMISSION_TEMPERATURES"));
        QFile::remove(db.state().appFile("winter.dat"));
        db.platform().messages.clear();
        const EmissionWriteOutcome outcome = writeEmissionRatesFile(db.state(), id);
        QVERIFY(!outcome.written);
        QCOMPARE(db.platform().messages, QStringList{"There are no records to Write to File"});
        QVERIFY(!QFile::exists(db.state().appFile("winter.dat")));
    }

    void importGivesBackEveryValue_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("2") << 2;
        QTest::newRow("20") << 20;
    }
    void importGivesBackEveryValue()
    {
        QFETCH(int, n);
        TestDatabase db;
        QList<EmissionRow> rows;
        for (int t = 0; t < n; ++t) {
            EmissionRow row{QString::number(t * 5), {}};
            for (int c = 0; c < kMaxRateColumns; ++c)
                row.rates << QString::number(t + c / 100.0 + 1, 'f', 2);
            rows << row;
        }
        const QString path = db.folder() + "/source.dat";
        QString error;
        QVERIFY(textfile::writeLines(path, emissionRatesLines(rows, EmissionType::Mobile6), &error));

        EmissionStore store(db.state());
        EmissionEditorState s;
        store.list(s);
        store.beginNew(s);
        s.boxes.recordName = "Imported";
        s.boxes.inputFile = "imported.dat";
        s.boxes.mobile6 = true;
        // importFile reads the file into the new scenario and saves it in one call.
        QVERIFY(store.importFile(s, path).saved);
        const auto stored = readEmissionRows(db.database(), s.loadedId);
        QVERIFY(stored);
        QCOMPARE(stored->size(), n);
        for (int t = 0; t < n; ++t)
            QCOMPARE((*stored)[t].rates, rows[t].rates);
        // The temperature count comes from the file, since the count box was never filled.
        QCOMPARE(db.rows("SELECT no_of_temperatures FROM EMISSION_MODEL"), QStringList{QString::number(n)});
        // The new scenario's own file is the source file again.
        QCOMPARE(fileLines(db.state().appFile("imported.dat")), fileLines(path));
    }

    void importRefusals()
    {
        TestDatabase db;
        EmissionStore store(db.state());
        EmissionEditorState s;
        store.list(s);
        store.beginNew(s);
        s.boxes.recordName = "Imported";
        s.boxes.inputFile = "imported.dat";
        // A missing source is refused with the file-not-found message.
        QVERIFY(!store.importFile(s, db.folder() + "/missing.dat").saved);
        QCOMPARE(db.platform().messages.last(), QStringLiteral("File not found. Please give valid file reference"));
        const QString path = db.folder() + "/bad.dat";
        QString error;
        // The count "two" is not a number, so this file is refused too; neither refusal stores a
        // scenario.
        QVERIFY(textfile::writeLines(path, {"/EF AM/PM TEMPERATURE/", "two", "20", "/END/"}, &error));
        QVERIFY(!store.importFile(s, path).saved);
        QCOMPARE(db.count("EMISSION_MODEL"), 0);
    }

    void openShowsTheRequestedScenario()
    {
        TestDatabase db;
        const qint32 first = addScenario(db, "Winter", "winter.dat", "1");
        addScenario(db, "Summer", "summer.dat", "1");
        EmissionStore store(db.state());
        EmissionEditorState s;
        db.state().setRequestedEmissionId(first);
        store.open(s);
        QCOMPARE(s.loadedId, first);
        // open consumes the request: the requested scenario is loaded, then the request is reset
        // to 0.
        QCOMPARE(db.state().requestedEmissionId(), 0);
        store.open(s); // no request: the last scenario
        // Index 1 of the two scenarios is Summer, the last one added.
        QCOMPARE(s.records.selected, 1);
    }
};

QTEST_GUILESS_MAIN(TestEmissionStore)
#include "tst_emissionstore.moc"
