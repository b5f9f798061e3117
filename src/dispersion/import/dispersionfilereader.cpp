/*
 * Turns the lines of a dispersion input file into the rows of a new dispersion scenario. Scanner
 * makes one pass over the file. It tracks the open section by its slash headers and each line's
 * kind by its label head. It collects the single values (checked as taken), the receptor and link
 * entries, the met texts and the lane entries into ScannedValues. readInputFile then runs the list
 * checks and returns NotReadThrough on a breakdown or RulesFailed on any failure; only a clean
 * scan is turned into column-to-value maps by the RowsOf helpers. scenarioRowsOf lays those maps
 * out in each table's full column order through namedRow.
 */
#include "dispersionfilereader.h"
#include "db/schema.h"

#include <optional>

namespace quarvo::dispersion {

namespace {

enum class Section { None, Title, Files, Receptors, Deposition, Links, Met, Lanes };

// What a line is, by the first eleven characters of its label. A line with
// no known label takes the kind of the line before it, so an unlabelled
// continuation line belongs to the label above it.
enum class LabelKind {
    None,
    SingleValue,
    LaneList,
    SegmentsPerApproach,
    SegmentEnds,
    LaneCounts,
    MedianWidths,
    SegmentCoordinates,
    XOffsets,
    YOffsets,
    MetHeight,
    WindSpeed,
    WindDirection,
    DirectionDeviation,
    StabilityClass,
    MixingHeight,
    AmbientConcentration,
    AmbientTemperature,
};

// The test is a case-insensitive prefix match against the eleven-character heads, so "Amb wind
// speed (m/s): 1.0" gives WindSpeed. A line under eleven characters, such as a short continuation
// "2.0 3.0", keeps previous without being compared.
LabelKind labelKindOf(const QString& line, LabelKind previous)
{
    static const struct {
        QLatin1String head;
        LabelKind kind;
    } labels[] = {
        {QLatin1String("NUMBER OF P"), LabelKind::SingleValue},
        {QLatin1String("TIME STEP M"), LabelKind::SingleValue},
        {QLatin1String("LANE WIDTH "), LabelKind::SingleValue},
        {QLatin1String("NUMBER OF A"), LabelKind::SingleValue},
        {QLatin1String("DIRECTION O"), LabelKind::LaneList},
        {QLatin1String("NUMBER OF S"), LabelKind::SegmentsPerApproach},
        {QLatin1String("SEGMENT END"), LabelKind::SegmentEnds},
        {QLatin1String("NUMBER OF L"), LabelKind::LaneCounts},
        {QLatin1String("WIDTH OF ME"), LabelKind::MedianWidths},
        {QLatin1String("SEGMENT COO"), LabelKind::SegmentCoordinates},
        {QLatin1String("SEGMENT X O"), LabelKind::XOffsets},
        {QLatin1String("SEGMENT Y O"), LabelKind::YOffsets},
        {QLatin1String("PHASE TIMES"), LabelKind::LaneList},
        {QLatin1String("HT OF MET R"), LabelKind::MetHeight},
        {QLatin1String("AMB WIND SP"), LabelKind::WindSpeed},
        {QLatin1String("AMB WIND DI"), LabelKind::WindDirection},
        {QLatin1String("AMB STDEV D"), LabelKind::DirectionDeviation},
        {QLatin1String("STABILITY C"), LabelKind::StabilityClass},
        {QLatin1String("MIXING HEIG"), LabelKind::MixingHeight},
        {QLatin1String("AMBIENT CON"), LabelKind::AmbientConcentration},
        {QLatin1String("AMBIENT TEM"), LabelKind::AmbientTemperature},
    };
    if (line.size() < 11)
        return previous;
    for (const auto& label : labels)
        if (line.startsWith(label.head, Qt::CaseInsensitive))
            return label.kind;
    return previous;
}

// The section a line opens from the next line on.
std::optional<Section> sectionOpenedBy(const QString& upper)
{
    static const struct {
        QLatin1String header;
        Section section;
    } headers[] = {
        {QLatin1String("/TITLE/"), Section::Title},
        {QLatin1String("/FILES/"), Section::Files},
        {QLatin1String("/RECEPTOR DATA/"), Section::Receptors},
        {QLatin1String("/DEPOSITION DATA/"), Section::Deposition},
        {QLatin1String("/LINK DEFINITION/"), Section::Links},
        {QLatin1String("/MET DATA/"), Section::Met},
        {QLatin1String("/LANE DATA/"), Section::Lanes},
    };
    // upper is empty unless the trimmed line began with a slash, and only an exact whole-line
    // match opens a section, so a header with other text on its line opens nothing.
    for (const auto& h : headers)
        if (upper == h.header)
            return h.section;
    return std::nullopt;
}

bool closesSection(const QString& upper)
{
    // The lane section has no end line: it runs to the end of the file.
    for (const char* end : {"/END TITLE/", "/END FILES/", "/END RECEPTOR DATA/", "/END DEPOSITION DATA/",
                            "/END LINK DEFINITION/", "/END MET DATA/"})
        if (upper == QLatin1String(end))
            return true;
    return false;
}

// The text after the first colon, not trimmed again; the whole line when it
// holds none.
QString valueOf(const QString& line)
{
    // Example: "Altitude (m): 0.0" gives " 0.0"; the blank after the colon stays, since the
    // scanner trimmed only the whole line.
    const int colon = line.indexOf(QLatin1Char(':'));
    return colon < 0 ? line : line.mid(colon + 1);
}

// True also for an empty list, which is how closeMetText skips a quantity that gathered nothing.
bool isBlank(const QList<LineText>& texts)
{
    for (const LineText& t : texts)
        if (!t.text.trimmed().isEmpty())
            return false;
    return true;
}

// One pass over the lines: the sections, the single values (each checked as
// it is taken), the fixed link lines and the entries of the lists.
class Scanner {
public:
    ScannedValues values;
    // Filled by checkSingleValue and checkFixedLinkLine in line order as the scan runs.
    QList<RuleFailure> failures;

    void scan(const QStringList& lines)
    {
        values.lineCount = lines.size();
        Section section = Section::None;
        LabelKind previousKind = LabelKind::None;
        for (int i = 0; i < lines.size(); ++i) {
            const int lineNo = i + 1;
            const QString line = lines[i].trimmed();
            // Only a line between slashes can open or close a section.
            const QString upper = line.startsWith(QLatin1Char('/')) ? line.toUpper() : QString();
            // The close test runs before the switch, so an end line is handled as Section::None
            // and is never taken as a value.
            if (closesSection(upper)) {
                section = Section::None;
                // The last met quantity has no following label to close it, so the end line pushes
                // it, and unlike closeMetText it pushes an empty one too.
                if (upper == QLatin1String("/END MET DATA/")) {
                    values.met << m_metText; // also when it is empty
                    m_metText.clear();
                }
            }
            // The kind is worked out in every section, and previousKind carries across section
            // boundaries as well.
            const LabelKind kind = labelKindOf(line, previousKind);
            const LineText value{lineNo, valueOf(line)};
            switch (section) {
            case Section::Title:
                // The whole line: a title may hold a colon.
                values.title = LineText{lineNo, line};
                // Only the first line after the header is the title; later lines up to the end
                // line fall to Section::None.
                section = Section::None;
                break;
            case Section::Files:
            case Section::Deposition:
                takeSingle(value);
                break;
            case Section::Receptors:
                // The counter runs over every receptor section, so only the very first receptor
                // line of the file is a single value and every later one is a receptor entry.
                if (m_receptorLines++ == 0)
                    takeSingle(value);
                else
                    values.receptors << ReceptorEntry{lineNo, receptorFields(value.text)};
                break;
            case Section::Links:
                // Counters 0 and 1 are checked against their fixed text, 2 to 4 are single values,
                // and from 5 on each line is a link entry; e.g. the seventh link line, counter 6,
                // is the second link entry.
                if (m_linkLines < 2)
                    checkFixedLinkLine(m_linkLines, value, failures);
                else if (m_linkLines < 5)
                    takeSingle(value);
                else
                    values.links << LinkEntry{lineNo, linkFields(value.text)};
                ++m_linkLines;
                break;
            case Section::Met:
                // The met height is a single value and never part of the met texts.
                if (kind == LabelKind::MetHeight) {
                    takeSingle(value);
                } else {
                    // Every new label starts a new met quantity.
                    if (kind != previousKind)
                        closeMetText();
                    // Continuation lines share the kind of the label above, so "AMB WIND SPEED: 1
                    // 2" followed by "3 4" makes one quantity of two lines.
                    m_metText << value;
                }
                break;
            case Section::Lanes:
                // Lines with a single-value label go to the singles; every other lane line,
                // continuation lines included, becomes the next lane entry.
                if (kind == LabelKind::SingleValue)
                    takeSingle(value);
                else
                    values.lanes << value;
                break;
            case Section::None:
                break;
            }
            // Opening is tested after the switch, so the header line itself is no content and the
            // section starts on the next line.
            if (const auto opened = sectionOpenedBy(upper))
                section = *opened;
            previousKind = kind;
        }
    }

private:
    // Single values past the last position have no place and are not read.
    void takeSingle(const LineText& value)
    {
        // The counter rises even past the last position, so every later single is dropped rather
        // than overwriting a placed one.
        const int position = m_singleCount++;
        if (position >= ScannedValues::kSingleValueCount)
            return;
        values.singles[position] = value;
        checkSingleValue(position, value, failures);
    }

    void closeMetText()
    {
        if (isBlank(m_metText))
            return;
        values.met << m_metText;
        m_metText.clear();
    }

    // Singles are placed by their order of appearance across all sections, not by their label.
    int m_singleCount = 0;
    int m_receptorLines = 0; // over every receptor section
    int m_linkLines = 0;     // over every link definition section
    // The met quantity being gathered, line by line, until its label changes or the met section
    // ends.
    QList<LineText> m_metText;
};

// A column is set only when its single was read (line above 0), so a value the file did not give
// is absent from the map rather than empty; the texts keep their blanks from valueOf.
QVariantMap mainRowOf(const ScannedValues& values)
{
    static const struct {
        const char* column;
        int position;
    } columns[] = {
        {"lu92_file", Lu92File},
        {"emission_file", EmissionFile},
        {"periods_read", PeriodsRead},
        {"periods_average", PeriodsAverage},
        {"receptor_count", ReceptorCount},
        {"surface_roughness", SurfaceRoughness},
        {"settling_velocity", SettlingVelocity},
        {"deposition_velocity", DepositionVelocity},
        {"altitude", Altitude},
        {"time_blocks", TimeBlocks},
        {"start_time", StartTime},
        {"link_count", LinkCount},
        {"met_height", MetHeight},
        {"lane_width", LaneWidth},
        {"approach_count", ApproachCount},
        {"phase_count", PhaseCount},
        {"time_step", TimeStep},
    };
    QVariantMap main;
    for (const auto& c : columns)
        if (values.singles[c.position].line > 0)
            main.insert(QString::fromLatin1(c.column), values.singles[c.position].text);
    const LineText& model = values.singles[EmissionModel];
    if (model.line > 0)
        main.insert(QStringLiteral("em_model"), model.text.trimmed().toUpper() == QLatin1String("MOBILE6") ? 1 : 0);
    if (values.title.line > 0)
        main.insert(QStringLiteral("title"), values.title.text);
    // Set whatever the file holds: the output file name is fixed.
    main.insert(QStringLiteral("output_file"), QStringLiteral("quarvo.out"));
    return main;
}

QList<QVariantMap> receptorRowsOf(const ScannedValues& values)
{
    QList<QVariantMap> rows;
    for (const ReceptorEntry& entry : values.receptors) {
        const ReceptorFields& f = entry.fields;
        rows << QVariantMap{{"receptor_name", f.name}, {"x_coord", f.x}, {"y_coord", f.y}, {"z_coord", f.z}};
    }
    return rows;
}

QList<QVariantMap> linkRowsOf(const ScannedValues& values)
{
    QList<QVariantMap> rows;
    for (const LinkEntry& entry : values.links) {
        const LinkFields& f = entry.fields;
        rows << QVariantMap{{"serial_no", f.serial},      {"x1", f.x1},
                            {"y1", f.y1},                 {"x2", f.x2},
                            {"y2", f.y2},                 {"no_of_blocks", f.blocks},
                            {"no_of_links", f.links},     {"block_length", f.blockLength},
                            {"road_height", f.roadHeight}, {"mixing_width", f.mixingWidth}};
    }
    return rows;
}

// The k-th value of each met quantity goes into the k-th met row. The rules
// have made sure that every quantity holds a value for each period.
QList<QVariantMap> metRowsOf(const ScannedValues& values, int periods)
{
    static const char* const columns[7] = {"amb_windspeed",  "amb_winddirection", "amb_stdev_direction",
                                           "stability_class", "mixing_height",     "ambient_conc",
                                           "ambient_temperature"};
    // Example: with periods 3 and wind speed split over "1.0 2.0" and "3.0", piecesOf joins them
    // into three pieces and rows 0 to 2 get 1.0, 2.0 and 3.0.
    QList<QVariantMap> rows(periods);
    for (int q = 0; q < 7; ++q) {
        // values.met holds the quantities in the order their labels appear, and q picks them by
        // that position.
        const QList<LineText> pieces = piecesOf(values.met[q]);
        for (int k = 0; k < periods; ++k)
            rows[k].insert(QString::fromLatin1(columns[q]), pieces[k].text);
    }
    return rows;
}

QList<QVariantMap> laneRowsOf(const ScannedValues& values)
{
    // n counts the lane entries from 1.
    const auto entry = [&values](int n) { return values.lanes[n - 1].text; };
    const QStringList segments = piecesOf(entry(2));
    const auto xOffsets = offsets(entry(35));
    const auto yOffsets = offsets(entry(36));
    QList<QVariantMap> rows;
    // Approach n takes one entry from each block of eight. For n = 3 these are segment ends from
    // entry 5, lane counts from 13, median widths from 21 and coordinates from 29, while entries
    // 35 and 36 hold all eight X and Y offsets.
    for (int n = 1; n <= 8; ++n) {
        const auto ends = segmentEnds(entry(2 + n));
        const auto lanes = laneCounts(entry(10 + n));
        const auto medians = medianWidths(entry(18 + n));
        const QStringList coordinates = piecesOf(entry(26 + n));
        // The first four approaches get link_direction "1" and the last four "0"; value() yields
        // an empty text where a line holds fewer pieces.
        rows << QVariantMap{{"link_direction", n <= 4 ? "1" : "0"},
                            {"segment_count", segments.value(n - 1)},
                            {"segment_end_x", ends[0]},
                            {"segment_end_y", ends[1]},
                            {"segment_end_z", ends[2]},
                            {"lanes_a", lanes[0]},
                            {"lanes_b", lanes[1]},
                            {"lanes_c", lanes[2]},
                            {"median_width_a", medians[0]},
                            {"median_width_b", medians[1]},
                            {"median_width_c", medians[2]},
                            {"coord_a1", coordinates.value(0)},
                            {"coord_a2", coordinates.value(1)},
                            {"coord_b1", coordinates.value(2)},
                            {"coord_b2", coordinates.value(3)},
                            {"coord_c1", coordinates.value(4)},
                            {"coord_c2", coordinates.value(5)},
                            {"offset_x", xOffsets[n - 1]},
                            {"offset_y", yOffsets[n - 1]}};
    }
    return rows;
}

QList<QVariantMap> signalPhaseRowsOf(const ScannedValues& values)
{
    QList<QVariantMap> rows;
    // The last lane entry lists the phase times; each blank-separated piece becomes one row, so a
    // blank line gives no rows.
    for (const QString& time : piecesOf(values.lanes[kLaneEntryCount - 1].text))
        rows << QVariantMap{{"phase_time", time}};
    return rows;
}

NamedRow namedRow(const char* table, const QVariantMap& values)
{
    const db::Table& t = db::table(QString::fromLatin1(table));
    // One slot per table column in table order; columns the map does not name stay null, and keys
    // the table does not have are dropped.
    QVariantList all(t.columns.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int position = t.position(it.key());
        if (position >= 0)
            all[position] = it.value();
    }
    return NamedRow(t.name, all);
}

QList<NamedRow> namedRows(const char* table, const QList<QVariantMap>& rows)
{
    QList<NamedRow> out;
    for (const QVariantMap& r : rows)
        out << namedRow(table, r);
    return out;
}

} // namespace

FileImport readInputFile(const QStringList& lines)
{
    Scanner scanner;
    scanner.scan(lines);
    const ScannedValues& values = scanner.values;

    FileImport result;
    result.failures = scanner.failures;
    // Returns a copy of result with its failures cleared, so a NotReadThrough result carries no
    // rule failures.
    const auto notReadThrough = [&result](const ReadBreakdown& breakdown) {
        result.status = FileImport::Status::NotReadThrough;
        result.failureMessage = QString::fromLatin1(kInvalidInputFileMessage);
        result.breakdown = breakdown;
        result.failures.clear();
        return result;
    };

    // The list checks come first: a breakdown there wins over any failures gathered while
    // scanning.
    if (const auto breakdown = checkLists(values, result.failures))
        return notReadThrough(*breakdown);
    if (!result.failures.isEmpty()) {
        result.status = FileImport::Status::RulesFailed;
        return result;
    }
    // The lane rules skip missing lines, but the lane rows need all of them.
    if (values.lanes.size() < kLaneEntryCount)
        return notReadThrough(ReadBreakdown{values.lanes.last().line,
                                            QStringLiteral("the lane data holds %1 of its %2 lines")
                                                .arg(values.lanes.size())
                                                .arg(kLaneEntryCount)});

    // Rows are built only after every check has passed, since metRowsOf and laneRowsOf index their
    // lists without bounds tests.
    result.status = FileImport::Status::Accepted;
    result.main = mainRowOf(values);
    result.receptors = receptorRowsOf(values);
    result.links = linkRowsOf(values);
    result.met = metRowsOf(values, *periodCount(values));
    result.lanes = laneRowsOf(values);
    result.signalPhases = signalPhaseRowsOf(values);
    return result;
}

QString inputFileNameOf(const QString& fileBoxText)
{
    // Either separator counts: for "C:\runs\a.inp" the last backslash is at 7 and the result is
    // "a.inp"; with no separator both searches give -1 and the whole text comes back.
    const int separator = qMax(fileBoxText.lastIndexOf(QLatin1Char('\\')), fileBoxText.lastIndexOf(QLatin1Char('/')));
    return fileBoxText.mid(separator + 1);
}

DispersionScenarioRows scenarioRowsOf(const FileImport& import)
{
    DispersionScenarioRows rows;
    // The main row holds only the file's columns and output_file, so the columns the caller
    // supplies stay null in this row.
    rows.main = namedRow("DISPERSION_MODEL", import.main);
    rows.receptors = namedRows("receptor_data", import.receptors);
    rows.links = namedRows("link_data", import.links);
    rows.met = namedRows("met_data", import.met);
    rows.lanes = namedRows("lane_data", import.lanes);
    rows.signalPhases = namedRows("signal_phases", import.signalPhases);
    return rows;
}

} // namespace quarvo::dispersion
