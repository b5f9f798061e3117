// The dispersion model input file: the sections in order, the example lines
// with every blank, the met blocks of ten, the lane block of eight approaches,
// the phase times, and the file step.

#include "db/schema.h"
#include "dispersion/dispersionwriter.h"
#include "runs/textfile.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QtTest>

using namespace quarvo;

namespace {

// A row of a table with the named columns set and every other column null.
NamedRow row(const char* table, std::initializer_list<std::pair<const char*, QVariant>> values)
{
    const db::Table& t = db::table(QString::fromLatin1(table));
    // Columns are placed by their schema position, so the order of the initializer list does not
    // matter.
    QVariantList all(t.columns.size());
    for (const auto& [column, value] : values)
        all[t.position(QString::fromLatin1(column))] = value;
    return NamedRow(t.name, all);
}

NamedRow mainRow(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    return row("DISPERSION_MODEL", values);
}

// Each speed gives one met row with stability class 4, so the stability line shows one 4 per row.
QList<NamedRow> metRows(const QStringList& windSpeeds)
{
    QList<NamedRow> rows;
    for (const QString& speed : windSpeeds)
        rows << row("met_data", {{"amb_windspeed", speed}, {"stability_class", "4"}});
    return rows;
}

// Keeps matching lines in order, so tests find a section's lines without depending on their index.
QStringList linesStartingWith(const QStringList& lines, const QString& label)
{
    QStringList out;
    for (const QString& l : lines)
        if (l.startsWith(label))
            out << l;
    return out;
}

// Both ends are included; numbers(1, 0) is empty, which the none row uses.
QStringList numbers(int from, int to)
{
    QStringList out;
    for (int n = from; n <= to; ++n)
        out << QString::number(n);
    return out;
}

} // namespace

class DispersionWriterTest : public QObject {
    Q_OBJECT
private slots:
    void wholeFileOfASmallScenario();
    void exampleLines();
    void emissionModel_data();
    void emissionModel();
    void metBlocksOfTen_data();
    void metBlocksOfTen();
    void laneBlockAlwaysHasEightApproaches();
    void phaseTimes_data();
    void phaseTimes();
    void fileStepBatchAndDialog();
    void missingMainRowWritesNothing();
};

void DispersionWriterTest::wholeFileOfASmallScenario()
{
    DispersionScenarioRows rows;
    // One receptor, one met row, one phase and no links or lanes; writeDispersionLines works from
    // these rows alone, without the database.
    rows.main = mainRow({{"title", "Test"}, {"lu92_file", "lu92.bin"}, {"emission_file", "Mobile5.dat"},
                         {"periods_read", "1"}, {"periods_average", "1"}, {"receptor_count", "1"},
                         {"surface_roughness", "0.00"}, {"settling_velocity", "0.01"},
                         {"deposition_velocity", "0.02"}, {"altitude", "0.03"}, {"time_blocks", "1"},
                         {"start_time", "0"}, {"link_count", "8"}, {"met_height", "10.0"}, {"lane_width", "3.33"},
                         {"approach_count", "4"}, {"phase_count", "1"}, {"time_step", "900"}, {"em_model", 0}});
    rows.receptors << row("receptor_data", {{"receptor_name", "R1"}, {"x_coord", "10"}, {"y_coord", "-5.5"},
                                            {"z_coord", "1.8"}});
    rows.met << row("met_data", {{"amb_windspeed", "1"}, {"amb_winddirection", "270"}, {"amb_stdev_direction", "15"},
                                 {"stability_class", "4"}, {"mixing_height", "1000."}, {"ambient_conc", "00."},
                                 {"ambient_temperature", "20"}});
    rows.signalPhases << row("signal_phases", {{"phase_time", "60"}});

    // No links give no link information lines; em_model 0 gives the model name Mobile5.
    QStringList expected{"/TITLE/", "         Test", "/END TITLE/", "",
                         "/FILES/", "lu92 filename for ems   :lu92.bin", "emission factor model   :Mobile5",
                         "emission factor file    :Mobile5.dat", "# time periods to read  :1",
                         "# 15 min tim per to avg :1", "/END FILES/", "", "",
                         "/RECEPTOR DATA/", "number of receptors     :1",
                         "name, x y z loc of recep:R1                      10      -5.5      1.8",
                         "/END RECEPTOR DATA/", "", "",
                         "/DEPOSITION DATA/", "surface roughness (m)   :0.00", "settling velocity (m/s) :0.01",
                         "deposition velocity(m/s):0.02", "altitude(meters)        :0.03", "/END DEPOSITION DATA/", "",
                         "/LINK DEFINITION/", "                        :1.0      1.5",
                         "                        :.true.   .true.", "# of 15 min time blocks :1",
                         "Start time (HHMM)       :0", "number of links         :8", "/END LINK DEFINITION/", "",
                         "/MET DATA/", "ht of met readings (m)  :10.0", "amb wind speed (m/s)    :1     ",
                         "amb wind direc (deg)    :270   ", "amb stdev direc (deg)   :15    ",
                         "stability class (1-6)   :4 ", "mixing height (m)       :1000. ",
                         "ambient conc. (ppm)     :00.   ", "ambient temperature (C) :20    ", "/END MET DATA/", "",
                         "/LANE DATA/", "lane width in meters    :3.33",
                         "number of approaches    :8", // whatever approach_count holds
                         "Direction of approaches :0 0 0 0 0 0 0 0 ", "Number of seg/approach  :0 0 0 0 0 0 0 0 "};
    // With no lane rows the block still writes eight approaches: segment ends as three empty
    // fields of seven characters, 21 blanks; lanes as three empty values of one space each;
    // medians as three by seven; coordinates as six by seven, 42.
    for (int n = 1; n <= 8; ++n)
        expected << QStringLiteral("Segment ends app %1      :%2").arg(n).arg(QString(21, ' '));
    for (int n = 1; n <= 8; ++n)
        expected << QStringLiteral("Number of lanes app %1   :   ").arg(n);
    for (int n = 1; n <= 8; ++n)
        expected << QStringLiteral("Width of median app %1   :%2").arg(n).arg(QString(21, ' '));
    for (int n = 1; n <= 8; ++n)
        expected << QStringLiteral("Segment coors app %1     :%2").arg(n).arg(QString(42, ' '));
    // Missing offsets are written as 0 left-justified in seven characters for all eight
    // approaches.
    expected << "Segment X offset        :" + QString("0      ").repeated(8)
             << "Segment Y offset        :" + QString("0      ").repeated(8) << "Number of phases        :1"
             << "Phase times             :60 " << "time step must be 900   :900";
    QCOMPARE(writeDispersionLines(rows), expected);
}

void DispersionWriterTest::exampleLines()
{
    DispersionScenarioRows rows;
    rows.main = mainRow({{"title", "Test"}});
    // x, y and z sit right-aligned in fields of 10, 10 and 9 characters; after the 17-character
    // name, x fills 9 blanks and 1, and the empty y and z give 19 blanks.
    rows.receptors << row("receptor_data", {{"receptor_name", "R1"}, {"x_coord", "10"}, {"y_coord", "-5.5"},
                                            {"z_coord", "1.8"}})
                   // a long name shifts the rest of its line
                   << row("receptor_data", {{"receptor_name", "A VERY LONG NAME!"}, {"x_coord", "1"}});
    // A link with only its serial number still gets a line, its null fields written as blanks.
    rows.links << row("link_data", {{"serial_no", "01"}, {"x1", "0000.0"}, {"y1", "-6.7"}, {"x2", "-120.000"},
                                    {"y2", "-6.665"}, {"no_of_blocks", "12"}, {"no_of_links", "1"},
                                    {"block_length", "10"}, {"road_height", "00.0"}, {"mixing_width", "12.0"}})
               << row("link_data", {{"serial_no", "02"}});
    rows.met = metRows({"1", "2.5"});
    const QStringList lines = writeDispersionLines(rows);

    QCOMPARE(lines[1], QStringLiteral("         Test"));
    QCOMPARE(linesStartingWith(lines, "name, x y z"),
             (QStringList{"name, x y z loc of recep:R1                      10      -5.5      1.8",
                          "name, x y z loc of recep:A VERY LONG NAME!" + QString(9, ' ') + "1" + QString(19, ' ')}));
    QCOMPARE(linesStartingWith(lines, "link information"),
             (QStringList{"link information link 1 :  01     0000.0      -6.7  -120.000    -6.665   12    1   10  "
                          "00.0 12.0",
                          "link information link 2 :  02 " + QString(55, ' ') + " " + QString(10, ' ')}));
    // Met values are left-justified to five characters plus a space, so 1 and 2.5 give 1 and five
    // blanks, then 2.5 and three blanks.
    QCOMPARE(linesStartingWith(lines, "amb wind speed"), QStringList{"amb wind speed (m/s)    :1     2.5   "});
    // Stability classes take one character and a space each.
    QCOMPARE(linesStartingWith(lines, "stability class"), QStringList{"stability class (1-6)   :4 4 "});
    // em_model is null here and still gives Mobile5.
    QCOMPARE(linesStartingWith(lines, "emission factor model"), QStringList{"emission factor model   :Mobile5"});
    // A null value is written as empty text.
    QCOMPARE(linesStartingWith(lines, "lu92 filename"), QStringList{"lu92 filename for ems   :"});
}

void DispersionWriterTest::emissionModel_data()
{
    QTest::addColumn<QVariant>("emModel");
    QTest::addColumn<QString>("model");
    // Index 6 is the model line, after four title lines, /FILES/ and the lu92 line; 0 and null
    // both give Mobile5, 1 gives Mobile6.
    QTest::newRow("0") << QVariant(0) << "Mobile5";
    QTest::newRow("1") << QVariant(1) << "Mobile6";
    QTest::newRow("null") << QVariant() << "Mobile5";
}

void DispersionWriterTest::emissionModel()
{
    QFETCH(QVariant, emModel);
    QFETCH(QString, model);
    DispersionScenarioRows rows;
    rows.main = mainRow({{"em_model", emModel}});
    QCOMPARE(writeDispersionLines(rows)[6], "emission factor model   :" + model);
}

void DispersionWriterTest::metBlocksOfTen_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QStringList>("expected");
    const QString label = "amb wind speed (m/s)    :";
    const auto values = [](int from, int to) {
        QString out;
        for (int n = from; n <= to; ++n)
            out += QString::number(n).leftJustified(5) + ' ';
        return out;
    };
    QTest::newRow("none") << 0 << QStringList{label};
    QTest::newRow("two") << 2 << QStringList{label + values(1, 2)};
    // A new line starts after every tenth value, so ten rows leave a final line holding the label
    // alone, and eleven put the eleventh value on a second line.
    QTest::newRow("ten ends with the label alone") << 10 << QStringList{label + values(1, 10), label};
    QTest::newRow("eleven") << 11 << QStringList{label + values(1, 10), label + values(11, 11)};
}

void DispersionWriterTest::metBlocksOfTen()
{
    QFETCH(int, rowCount);
    QFETCH(QStringList, expected);
    DispersionScenarioRows rows;
    rows.main = mainRow({});
    rows.met = metRows(numbers(1, rowCount));
    const QStringList lines = writeDispersionLines(rows);
    QCOMPARE(linesStartingWith(lines, "amb wind speed"), expected);
    // every met column has as many lines
    for (const char* label : {"amb wind direc", "amb stdev direc", "stability class", "mixing height",
                              "ambient conc.", "ambient temperature"})
        QCOMPARE(linesStartingWith(lines, label).size(), expected.size());
    // stability classes are not padded
    QCOMPARE(linesStartingWith(lines, "stability class").first(),
             "stability class (1-6)   :" + QString("4 ").repeated(qMin(rowCount, 10)));
}

void DispersionWriterTest::laneBlockAlwaysHasEightApproaches()
{
    DispersionScenarioRows rows;
    rows.main = mainRow({});
    // The first approach's direction " 1 " is written trimmed as 1; the second's empty direction
    // and every approach without a row are written as 0.
    rows.lanes << row("lane_data", {{"link_direction", " 1 "}, {"segment_count", "2"}, {"segment_end_x", "0.0"},
                                    {"segment_end_y", "30."}, {"segment_end_z", "10000."}, {"lanes_a", "3"},
                                    {"lanes_b", "2"}, {"lanes_c", "2"}, {"median_width_a", "10.0"},
                                    {"median_width_b", "10.0"}, {"median_width_c", "10.0"}, {"coord_a1", "0.0"},
                                    {"coord_a2", "-6.7"}, {"coord_b1", "0.0"}, {"coord_b2", "-6.7"},
                                    {"coord_c1", "0.0"}, {"coord_c2", "-6.7"}, {"offset_x", "-10.0"},
                                    {"offset_y", "0.0"}})
               << row("lane_data", {{"link_direction", ""}, {"segment_count", "1"}});
    const QStringList lines = writeDispersionLines(rows);
    QCOMPARE(linesStartingWith(lines, "Direction of approaches"), QStringList{"Direction of approaches :1 0 0 0 0 0 0 0 "});
    QCOMPARE(linesStartingWith(lines, "Number of seg/approach"), QStringList{"Number of seg/approach  :2 1 0 0 0 0 0 0 "});
    const QStringList ends = linesStartingWith(lines, "Segment ends app");
    QCOMPARE(ends.size(), 8);
    // Segment ends are right-justified in six characters plus a space, so 0.0 becomes three
    // blanks, 0.0 and a blank; approach 8 has no row and gets 21 blanks.
    QCOMPARE(ends[0], QStringLiteral("Segment ends app 1      :   0.0    30. 10000. "));
    QCOMPARE(ends[7], "Segment ends app 8      :" + QString(21, ' '));
    const QStringList lanes = linesStartingWith(lines, "Number of lanes app");
    QCOMPARE(lanes.size(), 8);
    // Lane counts a, b and c, each followed by a space.
    QCOMPARE(lanes[0], QStringLiteral("Number of lanes app 1   :3 2 2 "));
    QCOMPARE(linesStartingWith(lines, "Width of median app").first(),
             QStringLiteral("Width of median app 1   :10.0   10.0   10.0   "));
    QCOMPARE(linesStartingWith(lines, "Segment coors app").first(),
             QStringLiteral("Segment coors app 1     :0.0    -6.7   0.0    -6.7   0.0    -6.7   "));
    // Only approach 1's offset is set; the other seven, including the second row with null
    // offsets, are written as 0 in seven characters.
    QCOMPARE(linesStartingWith(lines, "Segment X offset"),
             QStringList{"Segment X offset        :-10.0  " + QString("0      ").repeated(7)});
    QCOMPARE(linesStartingWith(lines, "Segment Y offset"),
             QStringList{"Segment Y offset        :0.0    " + QString("0      ").repeated(7)});
}

void DispersionWriterTest::phaseTimes_data()
{
    QTest::addColumn<QString>("phaseCount");
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QString>("expected");
    const QString label = "Phase times             :";
    // The first time is written as is with a space; later times are right-justified in six
    // characters, so 4 gets five blanks before it and 26 gets four.
    QTest::newRow("three") << "3" << QStringList{"30", "4", "26"} << label + "30      4     26 ";
    // Missing rows up to phase_count become six blanks and a space each; rows beyond the count are
    // left out, and a non-numeric count writes no times.
    QTest::newRow("fewer rows than phases") << "3" << QStringList{"30"} << label + "30 " + QString(6, ' ') + " "
                                                                              + QString(6, ' ') + " ";
    QTest::newRow("more rows than phases") << "1" << QStringList{"30", "4"} << label + "30 ";
    QTest::newRow("count not a number") << "x" << QStringList{"30"} << label;
}

void DispersionWriterTest::phaseTimes()
{
    QFETCH(QString, phaseCount);
    QFETCH(QStringList, times);
    QFETCH(QString, expected);
    DispersionScenarioRows rows;
    rows.main = mainRow({{"phase_count", phaseCount}, {"time_step", "900"}});
    for (const QString& t : times)
        rows.signalPhases << row("signal_phases", {{"phase_time", t}});
    const QStringList lines = writeDispersionLines(rows);
    // The phase times line is second to last, just before the time-step line.
    QCOMPARE(lines[lines.size() - 2], expected);
    QCOMPARE(lines.last(), QStringLiteral("time step must be 900   :900"));
}

void DispersionWriterTest::fileStepBatchAndDialog()
{
    test::TestDatabase db;
    QVERIFY(db.isValid());
    QVERIFY(db.exec("INSERT INTO DISPERSION_MODEL (dispersion_id, model_name, title, phase_count, em_model) "
                    "VALUES (3, 'S', 'Batch', '1', 1)"));
    // Serial numbers go in out of order, 02 before 01, so the file's order comes from sorting.
    QVERIFY(db.exec("INSERT INTO link_data (link_Id, dispersion_id, serial_no) VALUES (1, 3, '02'), (2, 3, '01')"));
    QVERIFY(db.exec("INSERT INTO signal_phases (signal_Id, dispersion_id, phase_time) VALUES (1, 3, '45')"));
    AppContext& app = db.state();

    app.setCurrentDispersionId(3);
    // With a path given, the file goes there without a save dialog, so no filter is recorded, and
    // the current scenario stays 3.
    const DispersionWriteOutcome batch = writeDispersionInputFile(app, 3, app.appFile("quarvo.dat"));
    QCOMPARE(batch.status, DispersionWriteOutcome::Written);
    QCOMPARE(batch.path, app.appFile("quarvo.dat"));
    QCOMPARE(app.currentDispersionId(), qint16(3));
    QVERIFY(db.platform().filters.isEmpty());
    QFile file(batch.path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    // Lines end in CR LF, and the count check shows no bare LF; time_step is null, so its line
    // ends at the colon.
    QVERIFY(bytes.startsWith("/TITLE/\r\n         Batch\r\n/END TITLE/\r\n\r\n"));
    QVERIFY(bytes.endsWith("Phase times             :45 \r\ntime step must be 900   :\r\n"));
    QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
    // links in the order of their serial numbers
    QVERIFY(bytes.indexOf("link information link 1 :  01") > 0);
    QVERIFY(bytes.indexOf("link information link 2 :  02") > 0);

    // writing again replaces the file with identical content
    QVERIFY(db.exec("INSERT INTO DISPERSION_MODEL (dispersion_id, model_name) VALUES (4, 'T')"));
    QCOMPARE(writeDispersionInputFile(app, 3, app.appFile("quarvo.dat")).status, DispersionWriteOutcome::Written);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    file.close();

    // outside a run: the editor's scenario becomes current and the user names the file
    const QString chosen = db.folder() + "/chosen.dat";
    // The platform answers the save dialog with the queued name and records the filter the writer
    // offered.
    db.platform().saveNames.enqueue(chosen);
    const DispersionWriteOutcome chosenOutcome = writeDispersionInputFile(app, 4);
    QCOMPARE(chosenOutcome.status, DispersionWriteOutcome::Written);
    QCOMPARE(chosenOutcome.path, chosen);
    QCOMPARE(app.currentDispersionId(), qint16(4));
    QCOMPARE(db.platform().filters, QStringList{"dispersion Input Files (*.dat)|*.dat"});
    QStringList written;
    QVERIFY(textfile::readLines(chosen, &written, nullptr));
    // Reading the file back gives exactly the lines built from the stored scenario 4.
    QCOMPARE(written, writeDispersionLines(*readDispersionScenario(db.database(), 4)));

    // a cancelled dialog writes nothing and says nothing
    QCOMPARE(writeDispersionInputFile(app, 3).status, DispersionWriteOutcome::Cancelled);
    QVERIFY(db.platform().messages.isEmpty());
}

void DispersionWriterTest::missingMainRowWritesNothing()
{
    test::TestDatabase db;
    AppContext& app = db.state();
    // A receptor row whose scenario has no main row.
    QVERIFY(db.exec("INSERT INTO receptor_data (receptor_Id, dispersion_id) VALUES (1, 7)")); // an orphan
    const DispersionWriteOutcome outcome = writeDispersionInputFile(app, 7, app.appFile("quarvo.dat"));
    // Without a main row the writer fails, reports one message and creates no file.
    QCOMPARE(outcome.status, DispersionWriteOutcome::Failed);
    QCOMPARE(db.platform().messages, QStringList{"There are no valid data to Write to File"});
    QVERIFY(!QFile::exists(app.appFile("quarvo.dat")));
}

QTEST_GUILESS_MAIN(DispersionWriterTest)
#include "tst_dispersionwriter.moc"
