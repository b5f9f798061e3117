// The traffic editor's box rules (while typing and on leaving) and its grid
// cell rules, as tables of cases.

#include "traffic/trafficfieldchecks.h"
#include "traffic/trafficgrids.h"
#include "db/schema.h"

#include <QtTest>

using namespace quarvo;

// Registering the enums lets them serve as data table columns.
Q_DECLARE_METATYPE(quarvo::TrafficField)
Q_DECLARE_METATYPE(quarvo::TrafficGrid)

class TrafficFieldChecksTest : public QObject {
    Q_OBJECT
private slots:
    void whileTyping_data();
    void whileTyping();
    void onLeaving_data();
    void onLeaving();
    void cells_data();
    void cells();
    void channelisation_data();
    void channelisation();
    void everyBoxHasItsStateText();
    void gridColumnsExistAndWidthsFollowTwips();
};

void TrafficFieldChecksTest::whileTyping_data()
{
    // Each row gives a box, the typed text, the text kept after the check, and whether the edit
    // sets the changed flag.
    QTest::addColumn<TrafficField>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("setsChanged");

    using F = TrafficField;
    QTest::newRow("month 12 stays") << F::Month << "12" << "12" << true;
    // A value over 12 loses trailing characters until it fits: 13 keeps 1, and 99999 goes through
    // 9999, 999 and 99 to 9.
    QTest::newRow("month 13 leaves 1") << F::Month << "13" << "1" << true;
    // Letters empty the box without setting the changed flag.
    QTest::newRow("month letters empty it, unflagged") << F::Month << "1a" << "" << false;
    // first character "-" is not numeric either, so the second round empties it
    QTest::newRow("month negative") << F::Month << "-5" << "" << true;
    QTest::newRow("month beyond 16 bits") << F::Month << "99999" << "9" << true;
    QTest::newRow("day 31 stays") << F::Day << "31" << "31" << true;
    QTest::newRow("day 32") << F::Day << "32" << "3" << true;
    QTest::newRow("year 99 stays") << F::Year << "99" << "99" << true;
    QTest::newRow("year 100") << F::Year << "100" << "10" << true;
    QTest::newRow("seed eight digits stay") << F::RandomSeed1 << "12345678" << "12345678" << true;
    // The seeds keep at most eight digits; a leading minus is dropped, and letters empty the box
    // unflagged.
    QTest::newRow("seed ninth digit") << F::RandomSeed1 << "123456789" << "12345678" << true;
    QTest::newRow("seed minus and seven digits") << F::RandomSeed2 << "-1234567" << "1234567" << true;
    QTest::newRow("seed letters") << F::RandomSeed2 << "77x" << "" << false;
    QTest::newRow("time step fourth digit") << F::TimeStep << "1000" << "100" << true;
    QTest::newRow("time step negative") << F::TimeStep << "-60" << "60" << true;
    QTest::newRow("periods 114 stays") << F::TimePeriods << "114" << "114" << true;
    // Time periods over 114 are cut to 114 rather than shortened: 120 and 40000 both keep 114.
    QTest::newRow("periods 120") << F::TimePeriods << "120" << "114" << true;
    QTest::newRow("periods beyond 16 bits") << F::TimePeriods << "40000" << "114" << true;
    QTest::newRow("periods negative") << F::TimePeriods << "-20" << "20" << true;
    QTest::newRow("start time fifth digit") << F::StartTime << "07000" << "0700" << true;
    QTest::newRow("run id fifth digit") << F::RunId << "12345" << "1234" << true;
    QTest::newRow("reference offset 13") << F::RefOffset << "13" << "1" << true;
    QTest::newRow("main green third digit") << F::MainGreen << "300" << "30" << true;
    // The text boxes keep at most 36 characters for the user name, 24 for the agency name and 72
    // for the title.
    QTest::newRow("user name 37") << F::UserName << QString(37, 'u') << QString(36, 'u') << true;
    QTest::newRow("agency name 25") << F::AgencyName << QString(25, 'a') << QString(24, 'a') << true;
    QTest::newRow("title 73") << F::Title << QString(73, 't') << QString(72, 't') << true;
    // A line break in the title becomes a blank.
    QTest::newRow("title line break") << F::Title << "CO\nSTUDY" << "CO STUDY" << true;
    QTest::newRow("fill time fifth") << F::FillTime << "12345" << "1234" << true;
    // The record name keeps all 90 characters.
    QTest::newRow("record name free") << F::RecordName << QString(90, 'r') << QString(90, 'r') << true;
    QTest::newRow("left speed third digit") << F::MaxLeftSpeed << "505" << "50" << true;
    QTest::newRow("spillback fourth digit") << F::Spillback3 << "1000" << "100" << true;
    QTest::newRow("discharge 10 third digit") << vehicleField(20) << "123" << "12" << true;
}

void TrafficFieldChecksTest::whileTyping()
{
    QFETCH(TrafficField, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, setsChanged);
    const TypedText result = checkWhileTyping(field, typed);
    QCOMPARE(result.text, kept);
    QCOMPARE(result.setsChanged, setsChanged);
    // A second check on the kept text must return it unchanged.
    QCOMPARE(checkWhileTyping(field, result.text).text, result.text); // one more round changes nothing
}

void TrafficFieldChecksTest::onLeaving_data()
{
    QTest::addColumn<TrafficField>("field");
    QTest::addColumn<QString>("text");
    // An "=" replacement means checkOnLeaving returns nothing and the text stays.
    QTest::addColumn<QString>("replacement"); // "=" when the text stays
    QTest::addColumn<QString>("message");

    using F = TrafficField;
    QTest::newRow("left speed 44 stays") << F::MaxLeftSpeed << "44" << "=" << "";
    // Left turn speeds over 44 become 25 with a message; letters become 25 silently.
    QTest::newRow("left speed 50") << F::MaxLeftSpeed << "50" << "25"
                                   << "Vehicle max left turn speed cannot be more than 44";
    QTest::newRow("left speed letters") << F::MaxLeftSpeed << "ab" << "25" << "";
    QTest::newRow("right speed 27") << F::MaxRightSpeed << "27" << "25"
                                    << "Vehicle max right turn speed cannot be more than 26";
    // A negative right turn speed gets the same over-26 message as 27.
    QTest::newRow("right speed negative") << F::MaxRightSpeed << "-1" << "25"
                                          << "Vehicle max right turn speed cannot be more than 26";
    QTest::newRow("lane space 91") << F::LaneChangeSpace << "91" << "35" << "";
    QTest::newRow("spillback car 2 at 101") << F::Spillback2 << "101" << "10" << "";
    // An empty spillback box becomes 0.
    QTest::newRow("spillback car 4 empty") << F::Spillback4 << "" << "0" << "";
    QTest::newRow("truck length 19") << F::LengthTruck << "19" << "37" << "";
    QTest::newRow("bus length 75 stays") << F::LengthBus << "75" << "=" << "";
    QTest::newRow("discharge 4 at 14") << vehicleField(14) << "14" << "18" << "";
    QTest::newRow("fill time numeric stays") << F::FillTime << "15" << "=" << "";
    QTest::newRow("fill time letters emptied") << F::FillTime << "1x" << "" << "";
    // Month has no rule on leaving, so even "x" stays.
    QTest::newRow("month has no leaving rule") << F::Month << "x" << "=" << "";
}

void TrafficFieldChecksTest::onLeaving()
{
    QFETCH(TrafficField, field);
    QFETCH(QString, text);
    QFETCH(QString, replacement);
    QFETCH(QString, message);
    // An empty result means the box keeps its text; otherwise it holds the replacement text and a
    // message, which may be empty.
    const auto result = checkOnLeaving(field, text);
    if (replacement == "=") {
        QVERIFY(!result);
        return;
    }
    QVERIFY(result);
    QCOMPARE(result->text, replacement);
    QCOMPARE(result->message, message);
}

void TrafficFieldChecksTest::cells_data()
{
    // rowValues holds the other cells of the edited row; timeStep is the main box used by the
    // duration rule.
    QTest::addColumn<TrafficGrid>("grid");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rowValues"); // "column=value;..."
    QTest::addColumn<QString>("timeStep");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("replacement"); // "=" for none
    QTest::addColumn<QString>("message");     // or the warning of an accepted edit

    using G = TrafficGrid;
    const QString invalidPeriod = "Invalid Time Period value. Please enter valid data";
    // A duration must be a multiple of the time step: 900 is 15 × 60 and is accepted, 910 is not.
    QTest::newRow("duration 900 of step 60") << G::Durations << "duration" << "900" << "" << "60" << true << "=" << "";
    QTest::newRow("duration 910 of step 60") << G::Durations << "duration" << "910" << "" << "60" << false << ""
        << "Time Period must be a multiple of 60 . Please enter valid data";
    QTest::newRow("duration blank") << G::Durations << "duration" << " " << "" << "60" << false << "" << invalidPeriod;
    // An empty or zero step is written into the message as it stands and refuses the duration.
    QTest::newRow("duration with empty step") << G::Durations << "duration" << "900" << "" << "" << false << ""
        << "Time Period must be a multiple of  . Please enter valid data";
    QTest::newRow("duration with step 0") << G::Durations << "duration" << "900" << "" << "0" << false << ""
        << "Time Period must be a multiple of 0 . Please enter valid data";
    // Street names over 11 characters are refused and replaced by their first 11, with no message.
    QTest::newRow("street name 12") << G::LinkNames << "Street_name" << "MAIN STREETS" << "" << "" << false
                                    << "MAIN STREET" << "";
    QTest::newRow("street name 11") << G::LinkNames << "Street_name" << "MAIN STREET" << "" << "" << true << "=" << "";
    QTest::newRow("entry lanes letters") << G::EntryLinks << "lanes_ser_entire_link" << "x" << "" << "" << false << ""
                                         << "";
    QTest::newRow("entry lanes 8") << G::EntryLinks << "lanes_ser_entire_link" << "8" << "" << "" << false << ""
        << "Invalid Number of Thru Lanes value. Please enter valid data";
    // Only the whole part is checked: 7.9 passes as 7, while 8 is refused.
    QTest::newRow("entry lanes 7.9 whole part") << G::EntryLinks << "lanes_ser_entire_link" << "7.9" << "" << ""
                                                << true << "=" << "";
    // "18" holds an 8, which the channelisation rule refuses.
    QTest::newRow("entry channel 8") << G::EntryLinks << "chan_code" << "18" << "" << "" << false << ""
        << "Invalid Channelization code. Please enter valid data";
    // On plain links a bad value stays in the cell ("=") and only a message is shown; letters stay
    // silently.
    QTest::newRow("plain length 49 kept") << G::PlainLinks << "Length_of_link" << "49" << "" << "" << false << "="
        << "Invalid Link Length value. Please enter valid data";
    QTest::newRow("plain length letters kept") << G::PlainLinks << "Length_of_link" << "x" << "" << "" << false << "="
                                               << "";
    // The plain link message spells "Code" with a capital C, unlike the entry link one.
    QTest::newRow("plain channel capital C") << G::PlainLinks << "chan_code" << "" << "" << "" << false << "="
        << "Invalid Channelization Code. Please enter valid data";
    QTest::newRow("plain speed 67") << G::PlainLinks << "Desired_ff_speed" << "67" << "" << "" << false << "="
        << "Invalid Desired Free Flow value. Please enter valid data";
    QTest::newRow("approach letters emptied") << G::ApproachLinks << "rtor_code" << "y" << "" << "" << false << ""
                                              << "";
    QTest::newRow("approach left pocket 19.5") << G::ApproachLinks << "lpocket_length" << "19.5" << "" << "" << false
        << "=" << "Invalid Length of Left Turn Pocket. Please enter valid data";
    QTest::newRow("approach pedestrian 4") << G::ApproachLinks << "ped_code" << "4" << "" << "" << false << "="
        << "Invalid Pedestrain Code value. Please enter valid data";
    // The lane sum uses the row's other cells: 4 + 2 + 1 = 7 is accepted quietly, while 4 + 3 + 1
    // = 8 is accepted with a warning.
    QTest::newRow("approach lanes sum 7") << G::ApproachLinks << "lpocket_lanes" << "2"
                                          << "lanes_ser_entire_link=4;rpocket_lanes=1" << "" << true << "=" << "";
    QTest::newRow("approach lanes sum 8 warns") << G::ApproachLinks << "lpocket_lanes" << "3"
        << "lanes_ser_entire_link=4;rpocket_lanes=1" << "" << true << "="
        << "Sum of all thru and turning lanes should be less than 8";
    // An empty cell counts as 0: 7 + 0 + 1 = 8 warns.
    QTest::newRow("approach lanes sum over an empty cell") << G::ApproachLinks << "lanes_ser_entire_link" << "7"
        << "lpocket_lanes=;rpocket_lanes=1" << "" << true << "="
        << "Sum of all thru and turning lanes should be less than 8";
    // 30 + 50 + 20 = 100 is accepted quietly; 30 + 50 + 10 = 90 is accepted but warns.
    QTest::newRow("percent 30 50 20") << G::TurningMovements << "pct_right" << "20" << "pct_left=30;pct_thru=50" << ""
                                      << true << "=" << "";
    QTest::newRow("percent sum 90 warns") << G::TurningMovements << "pct_right" << "10" << "pct_left=30;pct_thru=50"
        << "" << true << "=" << "Sum of all Thru and Turning Traffic should be less than 100";
    QTest::newRow("percent 101") << G::TurningMovements << "pct_thru" << "101" << "" << "" << false << "="
        << "Invalid % Thru Traffic value. Please enter valid data";
    QTest::newRow("allow right 2") << G::TurningMovements << "allow_right" << "2" << "" << "" << false << "="
        << "Invalid Allow Right Turns value. Please enter valid data";
    QTest::newRow("signal duration 1000") << G::SignalIntervals << "interval_duration" << "1000" << "" << "" << false
        << "=" << "Invalid Duration value. Please enter valid data";
    QTest::newRow("signal code letters") << G::SignalIntervals << "interval_code" << "1a" << "" << "" << false << "="
                                         << "";
    QTest::newRow("control code 10000") << G::FixedTimeCodes << "control_code" << "10000" << "" << "" << false << "="
        << "Invalid Control Code value. Please enter valid data";
    // Coordinates keep at most eight characters: nine digits are cut to eight and refused with a
    // message, while "-1234567" has eight and passes.
    QTest::newRow("coordinate nine digits") << G::NodeCoordinates << "x_coord" << "123456789" << "" << "" << false
        << "12345678" << "Invalid coordinate value. Please enter valid data";
    QTest::newRow("coordinate eight digits") << G::NodeCoordinates << "y_coord" << "-1234567" << "" << "" << true
                                             << "=" << "";
    QTest::newRow("coordinate letters") << G::NodeCoordinates << "y_coord" << "north" << "" << "" << false << ""
                                        << "Invalid coordinate value. Please enter valid data";
    QTest::newRow("flow 10000") << G::LinkVolumes << "flow_rate" << "10000" << "" << "" << false << "="
        << "Invalid Flow Rate value. Please enter valid data";
    // A car pool share of 100 is accepted.
    QTest::newRow("car pool 100") << G::LinkVolumes << "pct_carpool" << "100" << "" << "" << true << "=" << "";
}

void TrafficFieldChecksTest::cells()
{
    QFETCH(TrafficGrid, grid);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, rowValues);
    QFETCH(QString, timeStep);
    QFETCH(bool, accepted);
    QFETCH(QString, replacement);
    QFETCH(QString, message);

    // The row starts empty and is filled from rowValues with lower-cased keys, so
    // "lanes_ser_entire_link=4;rpocket_lanes=1" gives two entries.
    CellEdit edit{grid, column, text, {}, timeStep};
    for (const QString& pair : rowValues.split(';', Qt::SkipEmptyParts))
        edit.row.insert(pair.section('=', 0, 0).toLower(), pair.section('=', 1));
    const CellVerdict verdict = checkCell(edit);
    QCOMPARE(verdict.accepted, accepted);
    QCOMPARE(verdict.replacement.has_value(), replacement != "=");
    if (verdict.replacement)
        QCOMPARE(*verdict.replacement, replacement);
    // An accepted edit is compared by its warning, a refused one by its message.
    QCOMPARE(accepted ? verdict.warning : verdict.message, message);
}

void TrafficFieldChecksTest::channelisation_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("passes");
    // The cases accept digits 0 to 6 and a capital T, from one to seven characters; 8, lower-case
    // t, blanks, an empty code and eight lanes fail.
    QTest::newRow("two ones and a T") << "11T" << true;
    QTest::newRow("every lane code") << "0123456" << true;
    QTest::newRow("holding an 8") << "118" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("small t") << "1t" << false;
    QTest::newRow("blank") << "1 1" << false;
    QTest::newRow("more lanes than seven") << "11111111" << false;
}

void TrafficFieldChecksTest::channelisation()
{
    QFETCH(QString, code);
    QFETCH(bool, passes);
    QCOMPARE(passesChannelisationRule(code), passes);
}

void TrafficFieldChecksTest::everyBoxHasItsStateText()
{
    TrafficEditorState state;
    // fieldText returns a reference into the state, so each field, from 0 to LastField, writes its
    // own number into its own box.
    for (int n = 0; n <= int(TrafficField::LastField); ++n)
        fieldText(state, TrafficField(n)) = QString::number(n);
    QCOMPARE(state.boxes.recordName, QStringLiteral("0"));
    QCOMPARE(state.boxes.mainGreen, QString::number(int(TrafficField::MainGreen)));
    // The vehicle values start at LaneChangeSpace and end at LastField, which is index 20.
    QCOMPARE(state.vehicle.values[0], QString::number(int(TrafficField::LaneChangeSpace)));
    QCOMPARE(state.vehicle.values[20], QString::number(int(TrafficField::LastField)));
    QCOMPARE(vehicleIndex(TrafficField::LastField), 20);
    // Fields outside the vehicle values give index -1.
    QCOMPARE(vehicleIndex(TrafficField::MainGreen), -1);
}

void TrafficFieldChecksTest::gridColumnsExistAndWidthsFollowTwips()
{
    // There are 11 grids, and every column must exist in its table at position 2 or later.
    QCOMPARE(trafficGridDefinitions().size(), 11);
    for (const TrafficGridDefinition& definition : trafficGridDefinitions())
        for (const TrafficGridColumn& c : definition.columns)
            QVERIFY2(db::table(definition.table).position(c.name) >= 2, qPrintable(definition.objectName + ": " + c.name));
    const TrafficGridDefinition& names = trafficGridDefinition(TrafficGrid::LinkNames);
    // Widths are twips at 15 per pixel, rounded: 5000 / 15 = 333.3 gives 333, and 19 × 100 = 1900
    // / 15 = 126.7 gives 127.
    QCOMPARE(names.columns[2].widthPixels(), 333); // 5000 twips
    const TrafficGridDefinition& entry = trafficGridDefinition(TrafficGrid::EntryLinks);
    QCOMPARE(entry.columns[3].widthPixels(), 127); // "Channelization Code": 19 characters of 100 twips
    // The filter for traffic id 7 limits the entry grid to link_type 1 of that scenario.
    QCOMPARE(entry.description.filter(7), QStringLiteral("traffic_id = 7 AND link_type = 1"));
    // Tabs 3 and 5 each hold three grids.
    QCOMPARE(trafficGridsOfTab(3).size(), 3);
    QCOMPARE(trafficGridsOfTab(5).size(), 3);
}

QTEST_GUILESS_MAIN(TrafficFieldChecksTest)
#include "tst_trafficfieldchecks.moc"
