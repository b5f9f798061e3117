// Reading a dispersion input file back: a file the writer made for a valid
// scenario is accepted and writes back the same lines; each rule family
// raises its code at the line that broke it; the conditions that end the
// reading; the error report; and check-dispersion's exit paths.

#include "db/fieldrules.h"
#include "db/schema.h"
#include "dispersion/dispersionlines.h"
#include "dispersion/import/dispersionfilereader.h"
#include "dispersionimportcheck.h"
#include "runs/textfile.h"

#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

using namespace quarvo;
using namespace quarvo::dispersion;
using fields::left;
using fields::right;
using Status = FileImport::Status;

namespace {

// Builds a row for a schema table. It starts from a list as long as the table's columns, with
// every entry a null QVariant, and puts each given value at its column's position, so any column
// not named stays null.
NamedRow row(const char* table, std::initializer_list<std::pair<const char*, QVariant>> values)
{
    const db::Table& t = db::table(QString::fromLatin1(table));
    QVariantList all(t.columns.size());
    for (const auto& [column, value] : values)
        all[t.position(QString::fromLatin1(column))] = value;
    return NamedRow(t.name, all);
}

// Picks the variant of the valid scenario: how many met periods, which em_model value, and whether
// the wide values are used.
struct ScenarioShape {
    // Drives periods_read, time_blocks and the number of met rows together, so all three always
    // agree.
    int periods = 4;
    int emModel = 0;
    // Values that do not fit the writer's columns or differ from the
    // defaults an import would otherwise make.
    bool wide = false;
};

// A scenario that passes every rule: two receptors, the eight links and lanes
// of the fixed network, `periods` met rows and three signal phases.
DispersionScenarioRows validScenario(const ScenarioShape& shape = {})
{
    // The same text is used for periods_read and time_blocks.
    const QString periods = QString::number(shape.periods);
    DispersionScenarioRows rows;
    // In the wide shape, phase_count is "1" while the three signal phase rows below are still
    // added.
    rows.main = row("DISPERSION_MODEL",
                    {{"title", "Test intersection: peak hour"}, {"lu92_file", "lu92.bin"},
                     {"emission_file", "mobile5.ems"}, {"periods_read", periods}, {"periods_average", "1"},
                     {"receptor_count", "2"}, {"surface_roughness", "0.00"}, {"settling_velocity", "0.00"},
                     {"deposition_velocity", "0.00"}, {"altitude", "0.00"}, {"time_blocks", periods},
                     {"start_time", "0700"}, {"link_count", "8"}, {"met_height", "10.0"}, {"lane_width", "3.33"},
                     {"approach_count", "8"}, {"phase_count", shape.wide ? "1" : "3"}, {"time_step", "900"},
                     {"em_model", shape.emModel}});
    // The wide first receptor has a 27-character name and a 10-character X, both wider than the
    // 16- and 10-character widths receptorLine gives them.
    if (shape.wide)
        rows.receptors << row("receptor_data", {{"receptor_name", "Receptor by the school gate"},
                                                {"x_coord", "-999.12345"}, {"y_coord", "12"}, {"z_coord", "1.8"}});
    else
        rows.receptors << row("receptor_data",
                              {{"receptor_name", "NE corner"}, {"x_coord", "12"}, {"y_coord", "12"}, {"z_coord", "1.8"}});
    rows.receptors << row("receptor_data",
                          {{"receptor_name", "SW far"}, {"x_coord", "-400"}, {"y_coord", "-400"}, {"z_coord", "1.8"}});

    // Each row holds x1, y1, x2 and y2 for one of the eight links, as text exactly as it is to be
    // written.
    const char* const coordinates[8][4] = {
        {"0000.0", "-11.7", "-300.000", "-11.660"}, {"-8.3", "0000.0", "-8.330", "300.000"},
        {"0000.0", "8.3", "300.000", "8.330"},      {"8.3", "0000.0", "8.330", "-300.000"},
        {"0000.0", "-8.3", "300.000", "-8.330"},    {"8.3", "0000.0", "8.330", "300.000"},
        {"0000.0", "11.7", "-300.000", "11.700"},   {"-8.3", "0000.0", "-8.330", "-300.000"}};
    for (int n = 0; n < 8; ++n) {
        // Serial numbers run "01" to "08"; the wide shape gives link 1 the one-character serial
        // "1".
        const QString serial = shape.wide && n == 0 ? QStringLiteral("1") : QStringLiteral("0%1").arg(n + 1);
        rows.links << row("link_data", {{"serial_no", serial}, {"x1", coordinates[n][0]}, {"y1", coordinates[n][1]},
                                        {"x2", coordinates[n][2]}, {"y2", coordinates[n][3]}, {"no_of_blocks", "30"},
                                        {"no_of_links", "1"}, {"block_length", "10"}, {"road_height", "00.0"},
                                        {"mixing_width", shape.wide && n == 0 ? "100.5" : "12.7"}});
    }

    // The k-th met row has wind speed "1.k", direction 200+k, stability 1+k%6 and temperature
    // -5+k. For k=3 that gives "1.3", "203", "4" and "-2", which acceptsWrittenScenario checks;
    // for k=11 the speed is "1.11".
    for (int k = 0; k < shape.periods; ++k)
        rows.met << row("met_data", {{"amb_windspeed", QStringLiteral("1.%1").arg(k)},
                                     {"amb_winddirection", QString::number(200 + k)}, {"amb_stdev_direction", "15"},
                                     {"stability_class", QString::number(1 + k % 6)}, {"mixing_height", "1000."},
                                     {"ambient_conc", "0.5"}, {"ambient_temperature", QString::number(-5 + k)}});

    // The X and Y offsets of approaches 1 to 8, one entry per approach.
    const char* const xOffsets[8] = {"-10.0", "0.0", "10.0", "0.0", "10.0", "0.0", "-10.0", "0.0"};
    const char* const yOffsets[8] = {"0.0", "10.0", "0.0", "-10.0", "0.0", "10.0", "0.0", "-10.0"};
    for (int n = 0; n < 8; ++n) {
        const bool wide = shape.wide && n == 0;
        // Approaches 1 to 4 get direction "1" and 5 to 8 get "0". Only approach 1 has two
        // segments, three A lanes and a segment end Y of "100.". In the wide shape, approach 1
        // also gets X "-1000.5", Z "500.", an empty B median and a 12.5 C median.
        rows.lanes << row("lane_data",
                          {{"link_direction", n < 4 ? "1" : "0"}, {"segment_count", n == 0 ? "2" : "1"},
                           {"segment_end_x", wide ? "-1000.5" : (n < 4 ? "0.0" : "300.0")},
                           {"segment_end_y", n == 0 ? "100." : "10000."},
                           {"segment_end_z", wide ? "500." : "10000."}, {"lanes_a", n == 0 ? "3" : "2"},
                           {"lanes_b", "2"}, {"lanes_c", "2"}, {"median_width_a", "10.0"},
                           {"median_width_b", wide ? "" : "10.0"}, {"median_width_c", wide ? "12.5" : "10.0"},
                           {"coord_a1", "0.0"}, {"coord_a2", "-11.7"}, {"coord_b1", "0.0"}, {"coord_b2", "-11.7"},
                           {"coord_c1", "0.0"}, {"coord_c2", "-11.7"}, {"offset_x", xOffsets[n]},
                           {"offset_y", yOffsets[n]}});
    }
    // Three phase times, in the order they are later expected to be read back.
    for (const char* time : {"30", "4", "26"})
        rows.signalPhases << row("signal_phases", {{"phase_time", time}});
    return rows;
}

QStringList validLines(const ScenarioShape& shape = {})
{
    // Tests start from the writer's own output, so the reader is checked against exactly what the
    // writer produces.
    return writeDispersionLines(validScenario(shape));
}

// The index of the n-th line (0-based) that starts with the prefix.
int lineIndex(const QStringList& lines, const QString& prefix, int occurrence = 0)
{
    // occurrence is decremented only on matching lines, and the post-decrement compares before it
    // subtracts, so 0 returns the first match and 1 the second.
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(prefix) && occurrence-- == 0)
            return i;
    // qFatal aborts the whole test run, so a mistyped prefix stops every test, not just the
    // current row.
    qFatal("no line starts with %s", qPrintable(prefix));
}

QString receptorLine(const QString& name, const QString& x, const QString& y, const QString& z)
{
    // The label "name, x y z loc of recep:" is 25 characters long, which is why
    // receptorAndLinkFields cuts at 25. The name is padded in 16 columns, X and Y are
    // right-aligned in 10 and Z in 9. The long-name rows expect the whole name back.
    return "name, x y z loc of recep:" + left(name, 16) + right(x, 10) + right(y, 10) + right(z, 9);
}

QString linkLine(const QStringList& v, int n = 1)
{
    // v needs ten entries: the serial, four coordinates in 10 columns each, then blocks, links and
    // block length in 5 each, a space, then road height and mixing width in 5 each.
    return QStringLiteral("link information link %1 :  ").arg(n) + v[0] + " " + right(v[1], 10) + right(v[2], 10) + right(v[3], 10)
           + right(v[4], 10) + right(v[5], 5) + right(v[6], 5) + right(v[7], 5) + " " + right(v[8], 5)
           + right(v[9], 5);
}

QStringList linkValues()
{
    // These values match link 1 of validScenario, so a line built from them can stand in for the
    // first link line.
    return {"01", "0000.0", "-11.7", "-300.000", "-11.660", "30", "1", "10", "00.0", "12.7"};
}

QStringList codesOf(const QList<RuleFailure>& failures)
{
    // Keeps the failures in their reported order, so comparing the lists checks the order as well
    // as the codes.
    QStringList codes;
    for (const RuleFailure& f : failures)
        codes << f.code;
    return codes;
}

} // namespace

class DispersionImportTest : public QObject {
    Q_OBJECT
private slots:
    void acceptsWrittenScenario();
    void roundTrip_data();
    void roundTrip();
    void receptorAndLinkFields_data();
    void receptorAndLinkFields();
    void metQuantityOnOneLineWithElevenPeriods();
    void writtenFixtureWithTooFewPhaseTimes();
    void ruleFamilies_data();
    void ruleFamilies();
    void notReadThrough_data();
    void notReadThrough();
    void errorReport();
    void checkCommand();
};

void DispersionImportTest::acceptsWrittenScenario()
{
    // Reads the file rendered from the default shape of four periods; it must be accepted with no
    // rule failures.
    const FileImport r = readInputFile(validLines());
    QCOMPARE(r.status, Status::Accepted);
    QVERIFY(r.failures.isEmpty());

    // A colon inside the title must not split the value.
    QCOMPARE(r.main.value("title").toString(), QStringLiteral("Test intersection: peak hour")); // the colon kept
    QCOMPARE(r.main.value("lu92_file").toString(), QStringLiteral("lu92.bin"));
    QCOMPARE(r.main.value("em_model").toInt(), 0);
    QCOMPARE(r.main.value("periods_read").toString(), QStringLiteral("4"));
    QCOMPARE(r.main.value("start_time").toString(), QStringLiteral("0700"));
    QCOMPARE(r.main.value("phase_count").toString(), QStringLiteral("3"));
    // output_file is not set by validScenario, yet the import is expected to supply "quarvo.out",
    // and model_name must not appear at all.
    QCOMPARE(r.main.value("output_file").toString(), QStringLiteral("quarvo.out"));
    QVERIFY(!r.main.contains("model_name"));

    QCOMPARE(r.receptors.size(), 2);
    // Values come back as the text written, so "0000.0" and "1000." are not normalised.
    QCOMPARE(r.receptors[1], (QVariantMap{{"receptor_name", "SW far"}, {"x_coord", "-400"}, {"y_coord", "-400"},
                                          {"z_coord", "1.8"}}));
    QCOMPARE(r.links.size(), 8);
    QCOMPARE(r.links[0], (QVariantMap{{"serial_no", "01"}, {"x1", "0000.0"}, {"y1", "-11.7"}, {"x2", "-300.000"},
                                      {"y2", "-11.660"}, {"no_of_blocks", "30"}, {"no_of_links", "1"},
                                      {"block_length", "10"}, {"road_height", "00.0"}, {"mixing_width", "12.7"}}));
    QCOMPARE(r.met.size(), 4);
    QCOMPARE(r.met[3], (QVariantMap{{"amb_windspeed", "1.3"}, {"amb_winddirection", "203"},
                                    {"amb_stdev_direction", "15"}, {"stability_class", "4"},
                                    {"mixing_height", "1000."}, {"ambient_conc", "0.5"},
                                    {"ambient_temperature", "-2"}}));
    QCOMPARE(r.lanes.size(), 8);
    QCOMPARE(r.lanes[0].value("segment_count").toString(), QStringLiteral("2"));
    QCOMPARE(r.lanes[0].value("segment_end_y").toString(), QStringLiteral("100."));
    QCOMPARE(r.lanes[4].value("link_direction").toString(), QStringLiteral("0"));
    // the offsets are those of the file, also for approaches 6 and 8
    QCOMPARE(r.lanes[5].value("offset_y").toString(), QStringLiteral("10.0"));
    QCOMPARE(r.lanes[7].value("offset_y").toString(), QStringLiteral("-10.0"));
    QCOMPARE(r.signalPhases, (QList<QVariantMap>{{{"phase_time", "30"}}, {{"phase_time", "4"}}, {{"phase_time", "26"}}}));

    // Both backslash and slash separators are handled, and only the part after the last separator
    // is kept.
    QCOMPARE(inputFileNameOf("c:\\Program files\\quarvo\\quarvo.dat"), QStringLiteral("quarvo.dat"));
    QCOMPARE(inputFileNameOf("/home/a/b.dat"), QStringLiteral("b.dat"));
}

void DispersionImportTest::roundTrip_data()
{
    // The three columns are passed in this order to ScenarioShape's aggregate initialisation in
    // roundTrip.
    QTest::addColumn<int>("periods");
    QTest::addColumn<int>("emModel");
    QTest::addColumn<bool>("wide");
    QTest::newRow("four periods") << 4 << 0 << false;
    QTest::newRow("ten periods: a label alone ends each met quantity") << 10 << 0 << false;
    QTest::newRow("twenty-four periods, Mobile6") << 24 << 1 << false;
    // a long receptor name and X, a one-character serial number, a five-
    // character mixing width, a seven-character segment end, a segment C end,
    // an empty and an uncommon median width
    QTest::newRow("values wider than the reader's old columns") << 2 << 0 << true;
}

void DispersionImportTest::roundTrip()
{
    QFETCH(int, periods);
    QFETCH(int, emModel);
    QFETCH(bool, wide);
    // The braces fill periods, emModel and wide in their declaration order.
    const QStringList written = validLines({periods, emModel, wide});
    const FileImport r = readInputFile(written);
    // If the file is not accepted, the rule explanations and the breakdown detail are printed to
    // show why.
    QVERIFY2(r.status == Status::Accepted, qPrintable(explainLines(r.failures).join('\n') + r.breakdown.detail));
    QCOMPARE(r.met.size(), periods);
    // Writing the imported rows back must give exactly the lines that were read, so nothing is
    // lost or reformatted on the way through.
    QCOMPARE(writeDispersionLines(scenarioRowsOf(r)), written);
}

// The fields of receptor and link lines, also where a value is wider than
// its columns or the line was typed by hand.
void DispersionImportTest::receptorAndLinkFields_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    const QStringList receptor{"R1", "10", "-5.5", "1.8"};
    QTest::newRow("receptor as written") << receptorLine("R1", "10", "-5.5", "1.8") << receptor;
    QTest::newRow("receptor name of 27 characters")
        << receptorLine("Receptor by the school gate", "10", "-5.5", "1.8")
        << QStringList{"Receptor by the school gate", "10", "-5.5", "1.8"};
    QTest::newRow("long name and an X of ten characters")
        << receptorLine("Receptor by the school gate", "-999.12345", "-5.5", "1.8")
        << QStringList{"Receptor by the school gate", "-999.12345", "-5.5", "1.8"};
    // A line typed by hand with single spaces between values, not fixed columns, must still split
    // into the same four fields.
    QTest::newRow("long name typed by hand") << "name, x y z loc of recep:Receptor by the school gate 10 -5.5  1.8"
                                             << QStringList{"Receptor by the school gate", "10", "-5.5", "1.8"};
    QTest::newRow("receptor without Y") << receptorLine("R1", "10", "", "1.8") << QStringList{"R1", "10", "", "1.8"};

    QStringList link = linkValues();
    QTest::newRow("link as written") << linkLine(link) << link;
    // A five-character mixing width fills its whole column with no leading space: " 00.0" followed
    // by "100.5" gives " 00.0100.5", and the two values must still be told apart.
    link[0] = "1";
    link[9] = "100.5"; // joins the road height
    QTest::newRow("one-character serial, five-character mixing width") << linkLine(link) << link;
    // With the mixing width empty, the line ends right after the road height.
    link[9] = "";
    QTest::newRow("link without mixing width") << linkLine(link) << link;
}

void DispersionImportTest::receptorAndLinkFields()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    // Link lines are parsed from the text after the first colon, trimmed. Receptor lines are cut
    // at the 25-character label instead.
    const QString value = line.mid(line.indexOf(':') + 1).trimmed();
    if (line.startsWith("name")) {
        const ReceptorFields f = receptorFields(line.trimmed().mid(25));
        QCOMPARE((QStringList{f.name, f.x, f.y, f.z}), fields);
    } else {
        const LinkFields f = linkFields(value);
        QCOMPARE((QStringList{f.serial, f.x1, f.y1, f.x2, f.y2, f.blocks, f.links, f.blockLength, f.roadHeight,
                              f.mixingWidth}),
                 fields);
    }
}

// Each met quantity is its own entry, whatever the number of periods: a
// quantity written on one line is not joined with the next one.
void DispersionImportTest::metQuantityOnOneLineWithElevenPeriods()
{
    // With 12 periods, the text of the line after the first wind speed line, from character 25 on,
    // is joined onto that line and the extra line removed. The reader must still read all twelve
    // speeds, "1.11" last, and must not let them spill into the wind directions.
    QStringList lines = validLines({12, 0, false});
    const int first = lineIndex(lines, "amb wind speed");
    lines[first] += lines[first + 1].mid(25);
    lines.removeAt(first + 1);
    const FileImport r = readInputFile(lines);
    QCOMPARE(r.status, Status::Accepted);
    QCOMPARE(r.met.size(), 12);
    QCOMPARE(r.met[11].value("amb_windspeed").toString(), QStringLiteral("1.11"));
    QCOMPARE(r.met[0].value("amb_winddirection").toString(), QStringLiteral("200"));
}

// A file the writer made for a scenario with ten signal phases of which four
// have times.
void DispersionImportTest::writtenFixtureWithTooFewPhaseTimes()
{
    QStringList lines;
    // QUARVO_SOURCE_DIR is pasted in front of the fixture path by string-literal concatenation;
    // readLines returns false when it cannot read the file.
    QVERIFY(textfile::readLines(QUARVO_SOURCE_DIR "/tests/models/fixtures/quarvo.dat", &lines, nullptr));
    const FileImport r = readInputFile(lines);
    QCOMPARE(r.status, Status::RulesFailed);
    // Failure line numbers are 1-based, hence the +1 on the 0-based lineIndex.
    QCOMPARE(codesOf(r.failures), QStringList{"E05-018"});
    QCOMPARE(r.failures[0].line, lineIndex(lines, "Phase times") + 1);

    // With the phase count set to 4 and four times listed, the same file is accepted and writes
    // back to exactly the edited lines.
    lines[lineIndex(lines, "Number of phases")] = "Number of phases        :4";
    lines[lineIndex(lines, "Phase times")] = "Phase times             :30      4     26      4 ";
    const FileImport fixed = readInputFile(lines);
    QCOMPARE(fixed.status, Status::Accepted);
    QCOMPARE(fixed.main.value("title").toString(), QStringLiteral("Test intersection, one hour"));
    QCOMPARE(fixed.receptors[0].value("receptor_name").toString(), QStringLiteral("NE corner"));
    QCOMPARE(writeDispersionLines(scenarioRowsOf(fixed)), lines);
}

void DispersionImportTest::ruleFamilies_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("line"); // where every failure is reported; 0: not checked

    const QStringList valid = validLines();
    // Each row is built from a fresh copy of the valid lines with a single line swapped out, so
    // every failure can come only from that line.
    const auto replaced = [&valid](const QString& prefix, const QString& text, int occurrence = 0) {
        QStringList lines = valid;
        lines[lineIndex(valid, prefix, occurrence)] = text;
        return lines;
    };
    // Gives the 1-based number of the line that was replaced, which is where every failure of the
    // row is expected to be reported.
    const auto lineOf = [&valid](const QString& prefix, int occurrence = 0) {
        return lineIndex(valid, prefix, occurrence) + 1;
    };
    const auto add = [&](const char* name, const QString& prefix, const QString& text, const QStringList& codes,
                         int occurrence = 0) {
        QTest::newRow(name) << replaced(prefix, text, occurrence) << codes << lineOf(prefix, occurrence);
    };
    // The wind speed label with its colon, 25 characters long, so that values begin at the same
    // column as in the written lines.
    const QString met = "amb wind speed (m/s)    :";
    const auto withLink = [](int field, const QString& value) {
        QStringList v = linkValues();
        v[field] = value;
        return linkLine(v);
    };

    // The model name is matched without regard to case, but a blank inside it is rejected.
    add("emission model in lower case passes", "emission factor model", "emission factor model   :mobile6", {});
    add("emission model with a blank", "emission factor model", "emission factor model   :Mobile 5", {"E00-002"});
    add("time periods out of range", "# time periods", "# time periods to read  :-1", {"E00-001"});
    add("periods to average", "# 15 min", "# 15 min tim per to avg :x", {"E00-003"});
    add("receptor count of 3 with two receptor lines", "number of receptors", "number of receptors     :3",
        {"E01-001"});
    // 51 receptors with only two receptor lines raises E01-001 twice, once for each rule that the
    // count breaks.
    add("51 receptors", "number of receptors", "number of receptors     :51", {"E01-001", "E01-001"});
    add("receptor name", "name, x y z", receptorLine("", "12", "12", "1.8"), {"E01-002"});
    add("receptor X", "name, x y z", receptorLine("R1", "abc", "12", "1.8"), {"E01-003"});
    add("receptor Y", "name, x y z", receptorLine("R1", "12", "", "1.8"), {"E01-004"});
    // A bad receptor Z has no code of its own and is reported with the general E00-000.
    add("receptor Z", "name, x y z", receptorLine("R1", "12", "12", "z"), {"E00-000"});
    add("surface roughness", "surface roughness", "surface roughness (m)   :100.5", {"E02-001"});
    add("settling velocity", "settling velocity", "settling velocity (m/s) :", {"E02-002"});
    add("deposition velocity", "deposition velocity", "deposition velocity(m/s):x", {"E02-003"});
    add("altitude", "altitude", "altitude(meters)        :1,5", {"E02-004"});
    // Lines whose label is all blanks are found by the blanks and the value they hold; a second
    // value on such a line fails the rule.
    add("fixed link value 1", "                        :1.0", "                        :1.0      1.6", {"E03-001"});
    add("fixed link value 2", "                        :.true.", "                        :.true.   .false.",
        {"E03-002"});
    add("time blocks", "# of 15 min", "# of 15 min time blocks :100", {"E03-003"});
    add("start time", "Start time", "Start time (HHMM)       :10000", {"E03-004"});
    add("number of links", "number of links", "number of links         :08", {"E03-005"});
    add("link serial number", "link information", withLink(0, "09"), {"E03-006"});
    // Two bad coordinates on one link line give two E03-007 codes, one for each value.
    add("two link coordinates", "link information", withLink(1, "x").replace("-11.660", "-11,66"),
        {"E03-007", "E03-007"});
    add("link blocks", "link information", withLink(5, "x"), {"E03-008"});
    add("links per row", "link information", withLink(6, "2"), {"E03-009"});
    add("block length", "link information", withLink(7, "11"), {"E03-012"});
    add("road height 0.0", "link information", withLink(8, "0.0"), {"E03-010"});
    add("mixing width", "link information", withLink(9, "x"), {"E03-011"});
    add("wind speed", "amb wind speed", met + "1.0   x     1.2   1.3   ", {"E04-003"});
    // Only as many values as there are periods are checked, so a bad fifth value with four periods
    // passes.
    add("a value past the periods is not tested", "amb wind speed", met + "1.0 1.1 1.2 1.3 x", {});
    add("wind direction", "amb wind direc", "amb wind direc (deg)    :x 1 2 3", {"E04-004"});
    add("direction deviation", "amb stdev", "amb stdev direc (deg)   :1 x 2 3", {"E04-005"});
    // Each bad value is reported on its own: two bad stability classes give two codes.
    add("stability class", "stability class", "stability class (1-6)   :1 2 x y", {"E04-006", "E04-006"});
    add("mixing height", "mixing height", "mixing height (m)       :1 2 3 -", {"E04-007"});
    add("ambient concentration", "ambient conc", "ambient conc. (ppm)     :. 1 2 3", {"E04-008"});
    add("ambient temperature", "ambient temperature", "ambient temperature (C) :1 2 3 t", {"E04-009"});
    add("lane width", "lane width", "lane width in meters    :x", {"E05-001"});
    add("approaches", "number of approaches", "number of approaches    :4", {"E05-002"});
    add("directions with a ninth value", "Direction of", "Direction of approaches :1 1 1 1 0 0 0 0 1",
        {"E05-003"});
    add("seven segment counts", "Number of seg", "Number of seg/approach  :2 1 1 1 1 1 1", {"E05-004"});
    add("a segment count of 4", "Number of seg", "Number of seg/approach  :2 1 1 4 1 1 1 1", {"E05-004"});
    // Occurrence 2 is the third segment ends line. X, Y and Z each fail with their own code.
    add("segment ends", "Segment ends app", "Segment ends app 3      :     x      y      z",
        {"E05-006", "E05-007", "E05-008"}, 2);
    // Occurrence 7 is the line for approach 8; each of its three lane counts fails with its own
    // code.
    add("lanes", "Number of lanes app", "Number of lanes app 8   :x y z", {"E05-009", "E05-010", "E05-011"}, 7);
    // A wrong number of segment coordinates is reported with the segment count code, E05-004.
    add("five segment coordinates", "Segment coors", "Segment coors app 1     :0.0 1 2 3 4", {"E05-004"});
    add("segment coordinate", "Segment coors", "Segment coors app 1     :0.0 1 2 x 4 5", {"E05-015"});
    add("two phase times for three phases", "Phase times", "Phase times             :30      4 ", {"E05-018"});
    add("phase time 0", "Phase times", "Phase times             :30      0     26 ", {"E05-019"});
    add("time step 600", "time step", "time step must be 900   :600", {"E05-020"});

    QStringList eleven = replaced("Number of phases", "Number of phases        :11");
    QTest::newRow("eleven phases") << eleven << QStringList{"E05-018", "E05-018"} << 0;
    QStringList sevenLinks = valid;
    // Removing the line for link 8 is reported at the "number of links" line, not where the line
    // is missing.
    sevenLinks.removeAt(lineIndex(valid, "link information link 8"));
    QTest::newRow("seven link lines") << sevenLinks << QStringList{"E03-005"} << lineOf("number of links");
    // An extra line at the end of the files section shifts every later single
    // value by one place: the rules report what lands in the wrong place.
    QStringList extra = valid;
    // The line goes in just before "/END FILES/", and the five codes must come in exactly this
    // order.
    extra.insert(lineIndex(valid, "/END FILES/"), "extra line              :x");
    QTest::newRow("extra files line") << extra << QStringList{"E01-001", "E03-005", "E05-002", "E05-020", "E05-018"}
                                      << 0;
}

void DispersionImportTest::ruleFamilies()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, codes);
    QFETCH(int, line);
    const FileImport r = readInputFile(lines);
    QCOMPARE(codesOf(r.failures), codes);
    // A row is accepted exactly when it expects no codes; any expected code means RulesFailed.
    QCOMPARE(r.status, codes.isEmpty() ? Status::Accepted : Status::RulesFailed);
    for (const RuleFailure& f : r.failures) {
        // Each failure's message must be the standard text for its code, not one composed at the
        // failing line.
        QCOMPARE(f.message, ruleMessage(f.code));
        if (line > 0)
            QCOMPARE(f.line, line);
    }
}

void DispersionImportTest::notReadThrough_data()
{
    QTest::addColumn<QStringList>("lines");
    const QStringList valid = validLines();
    // Removes the lines from the first one starting with from through the first one starting with
    // to, inclusive; with no to, only one line is removed.
    const auto without = [&valid](const QString& from, const QString& to = {}) {
        QStringList lines = valid;
        const int first = lineIndex(lines, from);
        const int last = to.isEmpty() ? first : lineIndex(lines, to);
        lines.erase(lines.begin() + first, lines.begin() + last + 1);
        return lines;
    };
    QStringList shortSpeed = valid;
    // Too few values for the number of periods stops the reading altogether, whereas a bad value
    // within the count only fails a rule.
    shortSpeed[lineIndex(valid, "amb wind speed")] = "amb wind speed (m/s)    :1.0   1.1   1.2   ";
    QTest::newRow("three wind speeds for four periods") << shortSpeed;
    QStringList periods = valid;
    periods[lineIndex(valid, "# time periods")] = "# time periods to read  :four";
    QTest::newRow("time periods not a number") << periods;
    // An extra line inside the files section moves a file name into the
    // place of the number of time periods.
    QStringList shifted = valid;
    // An extra files line shifts the values that follow it, as the comment above says, and here
    // that is enough to stop the reading.
    shifted.insert(lineIndex(valid, "emission factor file"), "lu92 filename for ems   :lu92.bin");
    QTest::newRow("extra line before the time periods") << shifted;
    QTest::newRow("no receptor lines") << without("name, x y z", "name, x y z loc of recep:SW");
    QTest::newRow("six met quantities") << without("ambient temperature");
    QTest::newRow("no link lines") << without("link information link 1", "link information link 8");
    QTest::newRow("no lane section") << without("/LANE DATA/", "time step");
    QTest::newRow("lane section without phase times") << without("Phase times");
    QTest::newRow("empty file") << QStringList{};
    // Both an empty file and text that merely contains colons must stop the reading rather than be
    // partly accepted.
    QTest::newRow("not a dispersion file") << QStringList{"hello", "world:", ":"};
}

void DispersionImportTest::notReadThrough()
{
    QFETCH(QStringList, lines);
    const FileImport r = readInputFile(lines);
    QCOMPARE(r.status, Status::NotReadThrough);
    // The failure message starts with a space, and that space is part of the expected text.
    QCOMPARE(r.failureMessage, QStringLiteral(" Invalid input file. Please enter a valid input file"));
    QVERIFY(!r.breakdown.detail.isEmpty());
    QVERIFY(r.failures.isEmpty());
    // A file that is not read through returns no rule failures and no partial rows.
    QVERIFY(r.main.isEmpty() && r.receptors.isEmpty() && r.lanes.isEmpty());
}

void DispersionImportTest::errorReport()
{
    QStringList lines = validLines();
    // Link 3 with road height "0.0" instead of "00.0" fails E03-010.
    lines[lineIndex(lines, "link information link 3")] = linkLine({"03", "0000.0", "8.3", "300.000", "8.330", "30",
                                                                   "1", "10", "0.0", "12.7"},
                                                                  3);
    lines[lineIndex(lines, "time step")] = "time step must be 900   :600";
    const FileImport r = readInputFile(lines);
    QCOMPARE(r.status, Status::RulesFailed);
    // The report lists E05-020 before E03-010 even though link 3 comes earlier in the file, so the
    // order is not the order of the lines. The header is followed by a rule line and a blank line.
    const QStringList expected{
        "          DISPERSE ERRORS FOUND ON INPUTFILE : c:\\Program files\\quarvo\\quarvo.dat",
        "          ---------------------------------------------------------------------------",
        "",
        "E05-020: Invalid Time Step value. Time step must be 900",
        "E03-010: Invalid Road Height value. Please enter valid data"};
    QCOMPARE(errorReportLines(r.failures, "c:\\Program files\\quarvo\\quarvo.dat"), expected);
    // explainLines puts the 1-based line number in front of each code and message, in the same
    // order as the report.
    QCOMPARE(explainLines(r.failures),
             (QStringList{QStringLiteral("line %1: E05-020: Invalid Time Step value. Time step must be 900")
                              .arg(lineIndex(lines, "time step") + 1),
                          QStringLiteral("line %1: E03-010: Invalid Road Height value. Please enter valid data")
                              .arg(lineIndex(lines, "link information link 3") + 1)}));

    // codes that no rule raises keep their messages; any other text gets E00-000's
    QCOMPARE(ruleMessage("E05-016"), QStringLiteral("Invalid Segment X Offset value. Please enter valid data"));
    QCOMPARE(ruleMessage("E04-001"), QStringLiteral("Invalid number of rows in Met data. Please enter valid data"));
    QCOMPARE(ruleMessage("E09-999"), QStringLiteral("Invalid data in the record. Please enter valid data"));
}

void DispersionImportTest::checkCommand()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Writes lines to a file in the temporary directory and returns its path, aborting the run if
    // the file cannot be written.
    const auto file = [&dir](const char* name, const QStringList& lines) {
        const QString path = dir.filePath(name);
        if (!textfile::writeLines(path, lines, nullptr))
            qFatal("cannot write %s", name);
        return path;
    };
    struct Run {
        int status;
        QString out, err;
    };
    // Runs the command with its output and error streams captured into strings, so the exit status
    // and both texts can be compared.
    const auto check = [](const QString& path, bool explain) {
        Run run;
        QTextStream out(&run.out), err(&run.err);
        run.status = cli::checkDispersionFile(path, explain, out, err);
        return run;
    };

    const QString valid = file("valid.dat", validLines());
    // A valid file exits with 0 and prints nothing, with or without explain.
    for (bool explain : {false, true}) {
        const Run run = check(valid, explain);
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.isEmpty() && run.err.isEmpty());
    }

    QStringList failing = validLines();
    const int timeStep = lineIndex(failing, "time step");
    failing[timeStep] = "time step must be 900   :600";
    const QString failingPath = file("failing.dat", failing);
    // A rule failure exits with 1 and prints the full error report to the output stream, one line
    // per entry with a trailing newline; nothing goes to the error stream.
    Run run = check(failingPath, false);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, errorReportLines(readInputFile(failing).failures, failingPath).join('\n') + '\n');
    QVERIFY(run.err.isEmpty());
    run = check(failingPath, true);
    QCOMPARE(run.status, 1);
    // With explain, the output is the line-numbered form instead of the report.
    QCOMPARE(run.out, QStringLiteral("line %1: E05-020: Invalid Time Step value. Time step must be 900\n").arg(timeStep + 1));

    QStringList unreadable = validLines();
    const int speed = lineIndex(unreadable, "amb wind speed");
    // A single wind speed for four periods stops the reading: the exit status is 2, the output
    // stream stays empty and the message goes to the error stream.
    unreadable[speed] = "amb wind speed (m/s)    :1.0";
    const QString unreadablePath = file("unreadable.dat", unreadable);
    run = check(unreadablePath, false);
    QCOMPARE(run.status, 2);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err, QStringLiteral(" Invalid input file. Please enter a valid input file\n"));
    run = check(unreadablePath, true);
    QCOMPARE(run.status, 2);
    // With explain, the error text goes on to name the 1-based line of the wind speed entry.
    QVERIFY(run.err.startsWith(QStringLiteral(" Invalid input file. Please enter a valid input file\nline %1: ")
                                   .arg(speed + 1)));

    // A missing file, an empty path and a directory each exit with 2, with an error that names the
    // path given.
    for (const QString& path : {dir.filePath("missing.dat"), QString(), dir.path()}) {
        run = check(path, false);
        QCOMPARE(run.status, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.startsWith("cannot read the dispersion input file " + path + ": "), qPrintable(run.err));
    }
}

// Runs these tests without a window, as the first file does.
QTEST_GUILESS_MAIN(DispersionImportTest)
#include "tst_dispersionimport.moc"
