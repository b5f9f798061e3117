// The dispersion editor's box rules (while typing and on leaving) and its
// cell rules, without a window.

#include "dispersion/dispersionfieldchecks.h"

#include <QtTest>

using namespace quarvo;
using dispersion::ChildTable;

// Registers the field enum with Qt's meta-type system so that QTest::addColumn and QFETCH can
// carry it in a data column; the next line does the same for the grid enum.
Q_DECLARE_METATYPE(quarvo::DispersionField)
Q_DECLARE_METATYPE(quarvo::dispersion::ChildTable)

class DispersionFieldChecksTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs each *_data slot with the slot of the same name and runs that slot once per
    // row it adds, so the two names must be kept in step when either is renamed.
    void typing_data();
    void typing();
    // This slot has no data table and runs once, checking how one box's text is copied into
    // another.
    void timePeriodsAreCopiedToTimeBlocks();
    void leaving_data();
    void leaving();
    void cells_data();
    void cells();
};

void DispersionFieldChecksTest::typing_data()
{
    // Columns: the box, the whole text as it stands after typing, and the text the box is expected
    // to keep.
    QTest::addColumn<DispersionField>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    using F = DispersionField;
    // Limits count characters, not digits: receptors keep two, so "123" keeps "12".
    QTest::newRow("receptors third character dropped") << F::Receptors << "123" << "12";
    // Both sides of the title limit are checked: 51 characters lose the last one, while exactly 50
    // pass unchanged.
    QTest::newRow("title 51st character dropped") << F::Title << QString(51, 'a') << QString(50, 'a');
    QTest::newRow("title of 50 kept") << F::Title << QString(50, 'b') << QString(50, 'b');
    QTest::newRow("traffic output file cut to 20") << F::Lu92File << QString(25, 'x') << QString(20, 'x');
    // The decimal point counts toward the limit: "12.345" keeps its first four characters, "12.3".
    QTest::newRow("surface roughness cut to 4") << F::SurfaceRoughness << "12.345" << "12.3";
    QTest::newRow("start time cut to 4") << F::StartTime << "07300" << "0730";
    // "3.3333333333" is 12 characters long; the first 10 give "3.33333333".
    QTest::newRow("lane width cut to 10") << F::LaneWidth << "3.3333333333" << "3.33333333";
    // The record name and the phase count have no length limit here: 80 characters and five digits
    // come back unchanged.
    QTest::newRow("record name not cut") << F::RecordName << QString(80, 'n') << QString(80, 'n');
    QTest::newRow("signal phases not cut") << F::PhaseCount << "12345" << "12345";
    // A pasted line break is turned into one space, so the text stays on one line.
    QTest::newRow("pasted line break") << F::Title << "two\nlines" << "two lines";
}

void DispersionFieldChecksTest::typing()
{
    QFETCH(DispersionField, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    // checkWhileTyping returns the text the box keeps, and the whole string is compared, so
    // padding or a lost character would fail the row.
    QCOMPARE(checkWhileTyping(field, typed), kept);
}

void DispersionFieldChecksTest::timePeriodsAreCopiedToTimeBlocks()
{
    // timeBlocks starts at "1" so that copying into it shows up as a change.
    DispersionMainBoxes boxes;
    boxes.timeBlocks = "1";
    // Typing into TimesRead sets periodsRead and also copies the same text into timeBlocks.
    typeIntoBox(boxes, DispersionField::TimesRead, "12");
    QCOMPARE(boxes.periodsRead, QString("12"));
    QCOMPARE(boxes.timeBlocks, QString("12"));
    // After "123" is typed into TimesRead, timeBlocks still has to read "12"; periodsRead is not
    // checked at this step.
    typeIntoBox(boxes, DispersionField::TimesRead, "123");
    QCOMPARE(boxes.timeBlocks, QString("12"));
    // The other way round nothing follows.
    typeIntoBox(boxes, DispersionField::TimeBlocks, "4");
    // Typing into TimeBlocks leaves periodsRead at the "12" it held before.
    QCOMPARE(boxes.periodsRead, QString("12"));
}

void DispersionFieldChecksTest::leaving_data()
{
    // checkOnLeaving returns an optional; replaced says whether it holds a value, and the
    // replacement and message are compared only when it does.
    QTest::addColumn<DispersionField>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("message");
    using F = DispersionField;
    // Messages are compared word for word, so their wording is part of the expected behaviour.
    const QString receptors = "Number of Receptors cannot be more than 50. Please enter valid data";
    const QString phases = "Number of signal phases cannot be more than 10. Please enter valid data";
    // A count over its limit is replaced by the limit, with a message: 60 becomes "50". An empty
    // or negative count becomes "1" with no message, and 50 itself is kept.
    QTest::newRow("receptors 60") << F::Receptors << "60" << true << "50" << receptors;
    QTest::newRow("receptors 50 kept") << F::Receptors << "50" << false << "" << "";
    QTest::newRow("receptors empty") << F::Receptors << "" << true << "1" << "";
    QTest::newRow("receptors negative") << F::Receptors << "-2" << true << "1" << "";
    // For the phase count, a non-number becomes "10", the limit, and not "1" as an empty receptor
    // count does.
    QTest::newRow("phases abc") << F::PhaseCount << "abc" << true << "10" << "";
    QTest::newRow("phases 11") << F::PhaseCount << "11" << true << "10" << phases;
    QTest::newRow("phases 10 kept") << F::PhaseCount << "10" << false << "" << "";
    // For the start time, text that is not a number becomes "0", while a negative or blank entry
    // becomes "1".
    QTest::newRow("start time x") << F::StartTime << "x" << true << "0" << "";
    QTest::newRow("start time -5") << F::StartTime << "-5" << true << "1" << "";
    QTest::newRow("start time blank") << F::StartTime << "  " << true << "1" << "";
    QTest::newRow("start time 0730 kept") << F::StartTime << "0730" << false << "" << "";
    QTest::newRow("time periods blank") << F::TimesRead << "" << true << "1" << "";
    // A blank time period count is replaced by "1", but a negative one is left as it is.
    QTest::newRow("time periods negative kept") << F::TimesRead << "-3" << false << "" << "";
    QTest::newRow("average negative") << F::AverageBreak << "-1" << true << "1" << "";
    // Any roughness above 100 is replaced by "0.00" with a message. 100 itself is kept, so the
    // bound is inclusive.
    QTest::newRow("roughness 101") << F::SurfaceRoughness << "101" << true << "0.00"
                                   << "Surface Roughness cannot be more than 100";
    QTest::newRow("roughness 100 kept") << F::SurfaceRoughness << "100" << false << "" << "";
    QTest::newRow("settling velocity abc") << F::SettlingVelocity << "abc" << true << "0.00" << "";
    QTest::newRow("altitude negative") << F::Altitude << "-1" << true << "0.00" << "";
    QTest::newRow("lane width blank") << F::LaneWidth << "" << true << "3.33" << "";
    // A negative met height is replaced by empty text. That still counts as a replacement, whereas
    // a blank met height is left alone.
    QTest::newRow("met height negative") << F::MetHeight << "-10" << true << "" << "";
    QTest::newRow("met height blank kept") << F::MetHeight << "" << false << "" << "";
    // The title has no check on leaving, so any text is kept.
    QTest::newRow("title free") << F::Title << "anything" << false << "" << "";
}

void DispersionFieldChecksTest::leaving()
{
    QFETCH(DispersionField, field);
    QFETCH(QString, text);
    QFETCH(bool, replaced);
    QFETCH(QString, replacement);
    QFETCH(QString, message);
    const auto result = checkOnLeaving(field, text);
    // has_value() is what tells "left alone" apart from "replaced with empty text", as the two met
    // height rows show.
    QCOMPARE(result.has_value(), replaced);
    if (result) {
        QCOMPARE(result->text, replacement);
        QCOMPARE(result->message, message);
    }
}

void DispersionFieldChecksTest::cells_data()
{
    // Columns: the grid, the column name as the cell editor passes it, the text in the cell,
    // whether it is accepted, whether the cell is emptied, and the message shown.
    QTest::addColumn<ChildTable>("grid");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("emptied");
    QTest::addColumn<QString>("message");
    const QString coordinate = "Invalid Receptor location coordinate. Please enter valid data";
    // Receptor coordinates: -999 is accepted, but 1000, an empty cell and a non-number are each
    // rejected, emptied and given the same coordinate message.
    QTest::newRow("receptor X 1000") << ChildTable::Receptors << "x_coord" << "1000" << false << true << coordinate;
    QTest::newRow("receptor X -999") << ChildTable::Receptors << "x_coord" << "-999" << true << false << "";
    QTest::newRow("receptor Z empty") << ChildTable::Receptors << "z_coord" << "" << false << true << coordinate;
    QTest::newRow("receptor Y abc") << ChildTable::Receptors << "y_coord" << "abc" << false << true << coordinate;
    QTest::newRow("receptor name blank") << ChildTable::Receptors << "receptor_name" << " " << false << true
                                         << "Invalid Receptor location name. Please enter valid data";
    QTest::newRow("receptor name") << ChildTable::Receptors << "receptor_name" << "R1" << true << false << "";
    // A non-numeric wind direction is emptied with no message. 361 is rejected with a message and
    // the text stays; 360 is still accepted.
    QTest::newRow("wind direction abc") << ChildTable::Met << "amb_winddirection" << "abc" << false << true << "";
    QTest::newRow("wind direction 361") << ChildTable::Met << "amb_winddirection" << "361" << false << false
                                        << "Invalid Ambient Wind Direction value. Please enter valid data";
    QTest::newRow("wind direction 360") << ChildTable::Met << "amb_winddirection" << "360" << true << false << "";
    // "1.000000000" and "20.00000000" are 11 characters each, so they are rejected for their
    // length even though their values are ordinary.
    QTest::newRow("wind speed 11 characters") << ChildTable::Met << "amb_windspeed" << "1.000000000" << false << false
                                              << "Invalid Ambient Wind Speed value. Please enter valid data";
    QTest::newRow("stability 7") << ChildTable::Met << "stability_class" << "7" << false << false
                                 << "Invalid stability class value. Please enter valid data";
    QTest::newRow("temperature 11 characters") << ChildTable::Met << "ambient_temperature" << "20.00000000" << false
                                               << false << "Invalid Ambient temperature value. Please enter valid data";
    // Mixing height accepts any text, even text that is not a number.
    QTest::newRow("mixing height free") << ChildTable::Met << "mixing_height" << "abc" << true << false << "";
    // Link coordinates allow at most 8 characters: "-100.0000" (9) is rejected and "-100.000" (8)
    // is accepted.
    QTest::newRow("link X1 9 characters") << ChildTable::Links << "x1" << "-100.0000" << false << false
                                          << "Invalid Coordinate value. Please enter valid data";
    QTest::newRow("link X1 8 characters") << ChildTable::Links << "x1" << "-100.000" << true << false << "";
    // For link blocks, a non-number is emptied with no message, while 1000 is kept but rejected
    // with a message.
    QTest::newRow("link blocks abc") << ChildTable::Links << "no_of_blocks" << "abc" << false << true << "";
    QTest::newRow("link blocks 1000") << ChildTable::Links << "no_of_blocks" << "1000" << false << false
                                      << "Invalid Block Length value. Please enter valid data";
    // "10.00" is five characters and is rejected as a link mixing width.
    QTest::newRow("link mixing width 5") << ChildTable::Links << "mixing_width" << "10.00" << false << false
                                         << "Invalid Mixing Width value. Please enter valid data";
    QTest::newRow("lane segments 4") << ChildTable::Lanes << "segment_count" << "4" << false << false
                                     << "Invalid Number of Segment value. Please enter valid data";
    // Lane counts give different messages: 8 is reported as over the limit of 7, and -1 as
    // invalid.
    QTest::newRow("lanes A 8") << ChildTable::Lanes << "lanes_a" << "8" << false << false
                               << "Number of Lanes cannot be more than 7. Please enter valid data";
    QTest::newRow("lanes C -1") << ChildTable::Lanes << "lanes_c" << "-1" << false << false
                                << "Invalid Number of Lanes. Please enter valid data";
    // Lane segment coordinates are stricter than link coordinates: eight characters such as
    // "100.0000" or "-10.0000" are already rejected here.
    QTest::newRow("segment end 8 characters") << ChildTable::Lanes << "segment_end_x" << "100.0000" << false << false
                                              << "Invalid Coordinate value. Please enter valid data";
    QTest::newRow("segment coordinate 8") << ChildTable::Lanes << "coord_b2" << "-10.0000" << false << false
                                          << "Invalid Segment Coordinate value. Please enter valid data";
    // A non-numeric phase time is emptied with no message, and 30 is accepted.
    QTest::newRow("phase time abc") << ChildTable::SignalPhases << "phase_time" << "abc" << false << true << "";
    QTest::newRow("phase time 30") << ChildTable::SignalPhases << "phase_time" << "30" << true << false << "";
}

void DispersionFieldChecksTest::cells()
{
    QFETCH(ChildTable, grid);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(bool, emptied);
    QFETCH(QString, message);
    // The verdict carries an accepted flag, an optional replacement text and a message.
    const editing::CellVerdict verdict = checkDispersionCell(grid, column, text);
    QCOMPARE(verdict.accepted, accepted);
    // emptied holds only when there is a replacement and it is empty; a replacement with text
    // would count as not emptied.
    QCOMPARE(verdict.replacement.has_value() && verdict.replacement->isEmpty(), emptied);
    QCOMPARE(verdict.message, message);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no window. The .moc include
// supplies the meta-object code that Q_OBJECT needs for a class declared inside a .cpp file.
QTEST_GUILESS_MAIN(DispersionFieldChecksTest)
#include "tst_dispersionfieldchecks.moc"
