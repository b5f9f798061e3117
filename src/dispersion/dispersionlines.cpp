/*
 * Turns one stored scenario's rows into the lines of the dispersion model's input file.
 * writeDispersionLines appends the sections in a fixed order: title, files, receptors, deposition,
 * links, met, and the lane data followed by the phase and time step lines. Blank lines separate
 * the sections, and each helper appends to the same list. Values are read with storedText, and
 * fields::left and fields::right fit them to fixed column widths. The lane block always lists
 * eight approaches, whatever the number of lane rows.
 */
#include "dispersionlines.h"
#include "db/fieldrules.h"

namespace quarvo {

using fields::left;
using fields::right;

namespace {

using fields::storedText;

// A trimmed value whose empty text is written "0".
QString zeroIfEmpty(const QVariant& value)
{
    // For example, a null or blank value gives "0", and " 4 " gives "4".
    const QString t = fields::trimmedText(value);
    return t.isEmpty() ? QStringLiteral("0") : t;
}

void writeFiles(QStringList& out, const NamedRow& m)
{
    out << QStringLiteral("/FILES/");
    out << QStringLiteral("lu92 filename for ems   :") + storedText(m["lu92_file"]);
    bool readable = false;
    // The readable flag tells text that is not a number apart from a real 0.
    const int model = m["em_model"].toInt(&readable);
    out << QStringLiteral("emission factor model   :")
               + (!readable || model == 0 ? QStringLiteral("Mobile5") : QStringLiteral("Mobile6"));
    out << QStringLiteral("emission factor file    :") + storedText(m["emission_file"]);
    out << QStringLiteral("# time periods to read  :") + storedText(m["periods_read"]);
    out << QStringLiteral("# 15 min tim per to avg :") + storedText(m["periods_average"]);
    out << QStringLiteral("/END FILES/");
}

void writeReceptors(QStringList& out, const DispersionScenarioRows& rows)
{
    out << QStringLiteral("/RECEPTOR DATA/");
    // The count line comes from the main row's stored count, not from the number of receptor rows
    // written below it.
    out << QStringLiteral("number of receptors     :") + storedText(rows.main["receptor_count"]);
    // Each receptor gives one line: the name fitted to 16 characters, then x, y and z fitted to
    // 10, 10 and 9.
    for (const NamedRow& r : rows.receptors)
        out << QStringLiteral("name, x y z loc of recep:") + left(storedText(r["receptor_name"]), 16)
                   + right(storedText(r["x_coord"]), 10) + right(storedText(r["y_coord"]), 10) + right(storedText(r["z_coord"]), 9);
    out << QStringLiteral("/END RECEPTOR DATA/");
}

void writeDeposition(QStringList& out, const NamedRow& m)
{
    out << QStringLiteral("/DEPOSITION DATA/");
    out << QStringLiteral("surface roughness (m)   :") + storedText(m["surface_roughness"]);
    out << QStringLiteral("settling velocity (m/s) :") + storedText(m["settling_velocity"]);
    out << QStringLiteral("deposition velocity(m/s):") + storedText(m["deposition_velocity"]);
    out << QStringLiteral("altitude(meters)        :") + storedText(m["altitude"]);
    out << QStringLiteral("/END DEPOSITION DATA/");
}

void writeLinks(QStringList& out, const DispersionScenarioRows& rows)
{
    const NamedRow& m = rows.main;
    out << QStringLiteral("/LINK DEFINITION/");
    // These two lines are written unchanged for every scenario.
    out << QStringLiteral("                        :1.0      1.5");
    out << QStringLiteral("                        :.true.   .true.");
    out << QStringLiteral("# of 15 min time blocks :") + storedText(m["time_blocks"]);
    out << QStringLiteral("Start time (HHMM)       :") + storedText(m["start_time"]);
    out << QStringLiteral("number of links         :") + storedText(m["link_count"]);
    // The number in each link line counts from 1 in list order and does not depend on serial_no.
    int n = 0;
    for (const NamedRow& l : rows.links) {
        out << QStringLiteral("link information link %1 :").arg(++n) + QStringLiteral("  ") + storedText(l["serial_no"])
                   + QLatin1Char(' ') + right(storedText(l["x1"]), 10) + right(storedText(l["y1"]), 10) + right(storedText(l["x2"]), 10)
                   + right(storedText(l["y2"]), 10) + right(storedText(l["no_of_blocks"]), 5) + right(storedText(l["no_of_links"]), 5)
                   + right(storedText(l["block_length"]), 5) + QLatin1Char(' ') + right(storedText(l["road_height"]), 5)
                   + right(storedText(l["mixing_width"]), 5);
    }
    out << QStringLiteral("/END LINK DEFINITION/");
}

// One met column: ten values per line behind the label; the line in hand is
// written after the last row, so a multiple of ten rows ends with the label alone.
void writeMetColumn(QStringList& out, const QList<NamedRow>& met, const char* column, const QString& label,
                    bool padded)
{
    // With 23 met rows this writes three lines holding 10, 10 and 3 values; with 20 rows, the
    // third line is the label alone.
    QString line = label;
    int onLine = 0;
    for (const NamedRow& row : met) {
        const QString value = storedText(row[column]);
        // The stability class column is written unpadded; the other columns are fitted to 5
        // characters.
        line += (padded ? left(value, 5) : value) + QLatin1Char(' ');
        if (++onLine == 10) {
            out << line;
            line = label;
            onLine = 0;
        }
    }
    out << line;
}

void writeMet(QStringList& out, const DispersionScenarioRows& rows)
{
    out << QStringLiteral("/MET DATA/");
    out << QStringLiteral("ht of met readings (m)  :") + storedText(rows.main["met_height"]);
    writeMetColumn(out, rows.met, "amb_windspeed", QStringLiteral("amb wind speed (m/s)    :"), true);
    writeMetColumn(out, rows.met, "amb_winddirection", QStringLiteral("amb wind direc (deg)    :"), true);
    writeMetColumn(out, rows.met, "amb_stdev_direction", QStringLiteral("amb stdev direc (deg)   :"), true);
    // This is the only column passed with padded false.
    writeMetColumn(out, rows.met, "stability_class", QStringLiteral("stability class (1-6)   :"), false);
    writeMetColumn(out, rows.met, "mixing_height", QStringLiteral("mixing height (m)       :"), true);
    writeMetColumn(out, rows.met, "ambient_conc", QStringLiteral("ambient conc. (ppm)     :"), true);
    writeMetColumn(out, rows.met, "ambient_temperature", QStringLiteral("ambient temperature (C) :"), true);
    out << QStringLiteral("/END MET DATA/");
}

// The lane block always describes eight approaches: the first eight lane
// rows, missing ones giving empty values.
void writeLanes(QStringList& out, const DispersionScenarioRows& rows)
{
    // Rows past the eighth are dropped, and empty NamedRows fill any gap; empty rows then give "0"
    // where zeroIfEmpty is used and empty text elsewhere.
    QList<NamedRow> lanes = rows.lanes.mid(0, 8);
    while (lanes.size() < 8)
        lanes << NamedRow();

    QString line = QStringLiteral("Direction of approaches :");
    for (const NamedRow& l : lanes)
        line += zeroIfEmpty(l["link_direction"]) + QLatin1Char(' ');
    out << line;
    line = QStringLiteral("Number of seg/approach  :");
    for (const NamedRow& l : lanes)
        line += zeroIfEmpty(l["segment_count"]) + QLatin1Char(' ');
    out << line;

    // The index is safe because lanes now holds exactly eight rows.
    for (int n = 1; n <= 8; ++n) {
        const NamedRow& l = lanes[n - 1];
        line = QStringLiteral("Segment ends app %1      :").arg(n);
        for (const char* c : {"segment_end_x", "segment_end_y", "segment_end_z"})
            line += right(storedText(l[c]), 6) + QLatin1Char(' ');
        out << line;
    }
    for (int n = 1; n <= 8; ++n) {
        const NamedRow& l = lanes[n - 1];
        line = QStringLiteral("Number of lanes app %1   :").arg(n);
        for (const char* c : {"lanes_a", "lanes_b", "lanes_c"})
            line += storedText(l[c]) + QLatin1Char(' ');
        out << line;
    }
    for (int n = 1; n <= 8; ++n) {
        const NamedRow& l = lanes[n - 1];
        line = QStringLiteral("Width of median app %1   :").arg(n);
        for (const char* c : {"median_width_a", "median_width_b", "median_width_c"})
            line += left(storedText(l[c]), 6) + QLatin1Char(' ');
        out << line;
    }
    for (int n = 1; n <= 8; ++n) {
        const NamedRow& l = lanes[n - 1];
        line = QStringLiteral("Segment coors app %1     :").arg(n);
        for (const char* c : {"coord_a1", "coord_a2", "coord_b1", "coord_b2", "coord_c1", "coord_c2"})
            line += left(storedText(l[c]), 6) + QLatin1Char(' ');
        out << line;
    }
    line = QStringLiteral("Segment X offset        :");
    for (const NamedRow& l : lanes)
        line += left(zeroIfEmpty(l["offset_x"]), 6) + QLatin1Char(' ');
    out << line;
    line = QStringLiteral("Segment Y offset        :");
    for (const NamedRow& l : lanes)
        line += left(zeroIfEmpty(l["offset_y"]), 6) + QLatin1Char(' ');
    out << line;
}

// The first phase_count phase times, the first unpadded and the others in
// six columns; missing rows give empty times.
QString phaseTimes(const DispersionScenarioRows& rows)
{
    // An unreadable or missing phase_count gives 0, and the Phase times line then carries only its
    // label.
    const int count = fields::toInt16(storedText(rows.main["phase_count"])).value_or(0);
    QString times;
    for (int i = 0; i < count; ++i) {
        // With a count of 3 and two phase rows, the third time is empty but still takes its
        // six-character column.
        const QString time = i < rows.signalPhases.size() ? storedText(rows.signalPhases[i]["phase_time"]) : QString();
        times += (i == 0 ? time : right(time, 6)) + QLatin1Char(' ');
    }
    return times;
}

} // namespace

QStringList writeDispersionLines(const DispersionScenarioRows& rows)
{
    const NamedRow& m = rows.main;
    QStringList out;
    out << QStringLiteral("/TITLE/") << QStringLiteral("         ") + storedText(m["title"]) << QStringLiteral("/END TITLE/")
        << QString();
    writeFiles(out, m);
    out << QString() << QString();
    writeReceptors(out, rows);
    out << QString() << QString();
    writeDeposition(out, m);
    out << QString();
    writeLinks(out, rows);
    out << QString();
    writeMet(out, rows);
    out << QString();
    out << QStringLiteral("/LANE DATA/");
    out << QStringLiteral("lane width in meters    :") + storedText(m["lane_width"]);
    // This is fixed at 8 to match the eight approaches that writeLanes always writes.
    out << QStringLiteral("number of approaches    :8");
    writeLanes(out, rows);
    out << QStringLiteral("Number of phases        :") + storedText(m["phase_count"]);
    out << QStringLiteral("Phase times             :") + phaseTimes(rows);
    out << QStringLiteral("time step must be 900   :") + storedText(m["time_step"]);
    return out;
}

} // namespace quarvo
