// The dispersion run end to end in a temporary application folder with the
// stand-in model programs, its two file checks and its failures.

#include "dispersion/dispersionrun.h"
#include "dispersion/dispersionstore.h"
#include "runs/textfile.h"
#include "support/trafficfixture.h"
#include "traffic/trafficrun.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace quarvo;

namespace {

// Runs the dispersion model end to end: a traffic scenario and its run, a dispersion scenario made
// by New and Save, then runDispersion in a temporary application folder holding copies of the
// built model programs. RecordingView logs each view call as a string, so a test can compare the
// order in which the run disables, shows and closes its controls. The other tests store a bare
// main row and check that a missing lu92 file, emission file or model program stops the run with
// one message. They also check which output files are left behind.
class RecordingView : public DispersionRunView {
public:
    QStringList events;
    void setRunControlsEnabled(bool enabled) override { events << (enabled ? "enable" : "disable"); }
    void setRunFile(const QString& path) override { events << "file:" + path; }
    void showProgress() override { events << "progress"; }
    void closeProgress() override { events << "close"; }
};

QStringList readLines(const QString& path)
{
    QStringList lines;
    // The error pointer is null, so a failed read shows up only through the returned lines.
    textfile::readLines(path, &lines, nullptr);
    return lines;
}

// Mobile5 rates for two temperatures: the AM classes, then the PM classes.
QStringList mobile5Rates()
{
    QStringList lines{"/EF AM/PM TEMPERATURE/", "   2", "        20         75 "};
    // Two periods of seven speed classes give fourteen rows. Class 1 reads 13.5 and 10.1, and
    // class 7 reads 19.5 and 16.1.
    for (int period = 0; period < 2; ++period)
        for (int speedClass = 1; speedClass <= 7; ++speedClass)
            lines << QStringLiteral("%1      %2       %3 ").arg(speedClass).arg(12.5 + speedClass).arg(9.1 + speedClass);
    lines << "/END/";
    return lines;
}

// The application folder (with a blank in its name) holding the programs.
QString prepareAppFolder(test::TestDatabase& db, const QStringList& programs)
{
    const QString folder = db.folder() + "/app folder";
    QDir().mkpath(folder);
    for (const QString& program : programs)
        QFile::copy(QStringLiteral(QUARVO_APP_DIR "/") + program, folder + "/" + program);
    db.state().appFolder = folder;
    return folder;
}

// A dispersion scenario made by New and Save from the last traffic run, with
// its receptors and met rows filled and the rates file "rates.ems".
qint16 createRunnableScenario(test::TestDatabase& db)
{
    const int trafficId = test::createFilledScenario(db);
    // traffic_lastrun must name the filled traffic scenario before New, so that New derives its
    // rows from it.
    if (trafficId <= 0 || !db.exec("UPDATE file_locations SET traffic_lastrun = ?", {trafficId}))
        return 0;
    DispersionStore store(db.state());
    DispersionEditorState editor;
    store.open(editor);
    store.beginNew(editor);
    editor.boxes.recordName = "Peak hour";
    editor.boxes.receptorCount = "2";
    if (!store.save(editor).saved)
        return 0;
    const qint16 id = db.state().currentDispersionId();
    // The emission file, model and lu92 file are set by SQL after Save. Receptors at (-30, -30)
    // and uniform met rows complete the inputs.
    const bool filled =
        db.exec("UPDATE DISPERSION_MODEL SET emission_file = 'rates.ems', em_model = 0, lu92_file = 'lu92.bin' "
                "WHERE dispersion_id = ?",
                {id})
        && db.exec("UPDATE receptor_data SET receptor_name = 'R' || receptor_Id, x_coord = '-30', y_coord = "
                   "'-30' WHERE dispersion_id = ?",
                   {id})
        && db.exec("UPDATE met_data SET amb_windspeed = '1.0', amb_winddirection = '45', amb_stdev_direction = "
                   "'15', stability_class = '4', ambient_temperature = '20' WHERE dispersion_id = ?",
                   {id});
    return filled ? id : 0;
}

} // namespace

class DispersionRunTest : public QObject {
    Q_OBJECT
private slots:
    void runsTheModelOnTheStoredScenario();
    void missingInputs_data();
    void missingInputs();
    void missingModelIsNamedAndOldReportRemoved();
};

void DispersionRunTest::runsTheModelOnTheStoredScenario()
{
    test::TestDatabase db;
    const QString app = prepareAppFolder(db, {"netsim.exe", "convert.exe", "disperse.exe"});
    const qint16 id = createRunnableScenario(db);
    QVERIFY(id > 0);
    // The traffic run on the last traffic scenario has to succeed before the dispersion run is
    // tried.
    QVERIFY(runTraffic(db.state(), nullptr, db.rows("SELECT traffic_lastrun FROM file_locations").value(0).toShort())
                .modelRan);
    QVERIFY(textfile::writeLines(app + "/rates.ems", mobile5Rates(), nullptr));
    db.platform().clear();
    db.platform().shownFiles.clear();
    RecordingView view;

    const DispersionRunResult result = runDispersion(db.state(), &view, id);
    QVERIFY2(result.modelRan, qPrintable(result.failure));
    QCOMPARE(result.programFailures, QStringList());
    QCOMPARE(db.platform().messages, QStringList());
    QVERIFY(readLines(app + "/quarvo.dat").contains("emission factor file    :rates.ems"));
    // The control file lists the input path, the output path and an empty last line, all inside
    // the folder whose name has a blank.
    QCOMPARE(readLines(app + "/quarvo.in"), (QStringList{app + "/quarvo.dat", app + "/quarvo.out", ""}));
    QCOMPARE(readLines(app + "/quarvo.bat").size(), 2);
    QVERIFY(QFile::exists(app + "/quarvo.out"));
    QCOMPARE(db.platform().shownFiles, QStringList{app + "/quarvo.out"});
    QCOMPARE(db.platform().statusTexts, (QStringList{"Running Dispersion Scenario.....PLEASE WAIT",
                                                     "Writing Output.....PLEASE WAIT", "QUARVO Version 1.0"}));
    // Controls are disabled and progress is shown before the input file is named. enable comes
    // twice, and closing the progress comes last.
    QCOMPARE(view.events, (QStringList{"disable", "progress", "file:" + app + "/quarvo.dat", "enable", "enable",
                                       "close"}));
    QCOMPARE(db.state().currentDispersionId(), id);
}

void DispersionRunTest::missingInputs_data()
{
    QTest::addColumn<bool>("lu92There");
    QTest::addColumn<QString>("emissionFile");
    QTest::addColumn<bool>("ratesThere");
    QTest::addColumn<QString>("message");
    const QString lu92 = "Lu92 BIN file is not avaliable. Please make sure that the file is available";
    const QString emission = "Emission file is not avaliable. Please make sure that the file is available";
    // lu92.bin is checked before the emission file: with both missing, only the lu92 message
    // appears.
    QTest::newRow("no lu92.bin, no rates") << false << "rates.ems" << false << lu92;
    QTest::newRow("no lu92.bin") << false << "rates.ems" << true << lu92;
    // An empty emission file name fails like a missing file, even though rates.ems exists.
    QTest::newRow("empty emission file name") << true << "" << true << emission;
    QTest::newRow("rates file missing") << true << "rates.ems" << false << emission;
}

void DispersionRunTest::missingInputs()
{
    QFETCH(bool, lu92There);
    QFETCH(QString, emissionFile);
    QFETCH(bool, ratesThere);
    QFETCH(QString, message);
    test::TestDatabase db;
    const QString app = prepareAppFolder(db, {"disperse.exe"});
    // A bare main row is enough here, since the file checks stop the run before any file is
    // written.
    QVERIFY(db.exec("INSERT INTO DISPERSION_MODEL (dispersion_id, model_name, lu92_file, emission_file) "
                    "VALUES (1, 'A', 'lu92.bin', ?)",
                    {emissionFile}));
    if (lu92There)
        QVERIFY(textfile::writeLines(app + "/lu92.bin", {"x"}, nullptr));
    if (ratesThere)
        QVERIFY(textfile::writeLines(app + "/rates.ems", mobile5Rates(), nullptr));
    // An earlier report is planted to show that a failed check leaves it untouched.
    QVERIFY(textfile::writeLines(app + "/quarvo.out", {"report of an earlier run"}, nullptr));
    RecordingView view;

    const DispersionRunResult result = runDispersion(db.state(), &view, 1);
    QVERIFY(!result.modelRan);
    QCOMPARE(db.platform().messages, QStringList{message});
    // A failed check stops the run before the view is touched, any file is written or any status
    // text is shown.
    QCOMPARE(view.events, QStringList());
    QVERIFY(!QFile::exists(app + "/quarvo.dat"));
    QVERIFY(!QFile::exists(app + "/quarvo.bat"));
    QCOMPARE(readLines(app + "/quarvo.out"), QStringList{"report of an earlier run"});
    QVERIFY(db.platform().statusTexts.isEmpty());
}

void DispersionRunTest::missingModelIsNamedAndOldReportRemoved()
{
    test::TestDatabase db;
    // No programs are copied, so disperse.exe is missing while both input files are present.
    const QString app = prepareAppFolder(db, {});
    QVERIFY(db.exec("INSERT INTO DISPERSION_MODEL (dispersion_id, model_name, lu92_file, emission_file) "
                    "VALUES (1, 'A', 'lu92.bin', 'rates.ems')"));
    QVERIFY(textfile::writeLines(app + "/lu92.bin", {"x"}, nullptr));
    QVERIFY(textfile::writeLines(app + "/rates.ems", mobile5Rates(), nullptr));
    QVERIFY(textfile::writeLines(app + "/quarvo.out", {"report of an earlier run"}, nullptr));

    // A null view is accepted here.
    const DispersionRunResult result = runDispersion(db.state(), nullptr, 1);
    QVERIFY(!result.modelRan);
    QCOMPARE(db.platform().messages,
             QStringList{"The program " + app + "/disperse.exe could not be started: it was not found."});
    // The planted report is removed before the program is started, so a failed start shows no
    // stale output.
    QVERIFY(!QFile::exists(app + "/quarvo.out"));
    QCOMPARE(db.platform().shownFiles, QStringList()); // no old report passed off as the result
    QCOMPARE(db.platform().statusTexts.last(), QStringLiteral("QUARVO Version 1.0"));
}

QTEST_GUILESS_MAIN(DispersionRunTest)
#include "tst_dispersionrun.moc"
