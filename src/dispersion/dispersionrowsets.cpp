/*
 * Maps editor tabs to child tables, describes each child table's grid, and builds the row sets the
 * grids edit. The descriptions give the object names, table, owner and id columns, next-id
 * statement, order and columns. They are built once into a static array indexed by ChildTable.
 * DispersionRowSet passes its table's description to editing::RowSet. DispersionRowSets creates
 * one such set per child table through ScenarioRowSets and points them all at a dispersion id.
 */
#include "dispersionrowsets.h"
#include "db/rows.h"
#include "db/transaction.h"

#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>

namespace quarvo {

using dispersion::ChildTable;

// The Main tab has no child table and gets an empty list, so row operations find nothing to act on
// there.
QList<ChildTable> childTablesOf(DispersionTab tab)
{
    switch (tab) {
    case DispersionTab::Links: return {ChildTable::Links};
    case DispersionTab::Met: return {ChildTable::Met};
    case DispersionTab::LaneSignal: return {ChildTable::Lanes, ChildTable::SignalPhases};
    case DispersionTab::Receptors: return {ChildTable::Receptors};
    case DispersionTab::Main: break;
    }
    return {};
}

namespace {

using Column = editing::GridColumn;

// Widths in twips; a width of kPerCaptionCharacter twips per character of
// the caption where the grid sizes a column by its caption.
constexpr int kPerCaptionCharacter = 90;

// locked defaults to false, and the width defaults to the grid's standard width.
Column column(const char* name, const char* caption, int widthTwips = Column::kDefaultWidth, bool locked = false)
{
    return Column{QString::fromLatin1(name), QString::fromLatin1(caption), locked, widthTwips, false};
}

Column byCaption(const char* name, const char* caption, bool locked = false)
{
    // The width is 90 twips per caption character, trailing spaces included: "No. of Blocks" has
    // 13 characters and gives 1170, "Ambient Wind Speed " has 19 and gives 1710.
    return column(name, caption, kPerCaptionCharacter * int(qstrlen(caption)), locked);
}

// The grids' columns, ids and owner hidden: captions, widths and locks.
QList<Column> gridColumns(ChildTable child)
{
    switch (child) {
    case ChildTable::Receptors:
        // The leading spaces in these captions are part of the shown text.
        return {column("receptor_name", "  Receptor Name", 1500), column("x_coord", "      X"),
                column("y_coord", "      Y"), column("z_coord", "      Z")};
    case ChildTable::Links:
        return {column("serial_no", "S. No.", Column::kDefaultWidth, true),
                column("x1", "X1", 1000),
                column("y1", "Y1", 1000),
                column("x2", "X2", 1000),
                column("y2", "Y2", 1000),
                byCaption("no_of_blocks", "No. of Blocks"),
                byCaption("no_of_links", "No. of Links", true),
                byCaption("block_length", "Block Length", true),
                byCaption("road_height", "Road Height", true),
                byCaption("mixing_width", "Mixing Width")};
    case ChildTable::Met:
        return {byCaption("amb_windspeed", "Ambient Wind Speed "),
                byCaption("amb_winddirection", "Ambient Wind Direction "),
                byCaption("amb_stdev_direction", "Ambient St. Dev. Direction "),
                byCaption("stability_class", "Stability Class (1-6)"),
                byCaption("mixing_height", "Mixing Height ", true),
                byCaption("ambient_conc", "Ambient Conc. "),
                byCaption("ambient_temperature", "Ambient Temperature ")};
    case ChildTable::Lanes:
        return {byCaption("link_direction", "Link Directions", true),
                byCaption("segment_count", "No. of Segments Per Link"),
                byCaption("segment_end_x", "Segment Ends - X"),
                byCaption("segment_end_y", "Segment Ends - Y"),
                byCaption("segment_end_z", "Segment Ends - Z", true),
                byCaption("lanes_a", "Number of Lanes A"),
                byCaption("lanes_b", "Number of Lanes B"),
                byCaption("lanes_c", "Number of Lanes C"),
                byCaption("median_width_a", "Median Width A", true),
                byCaption("median_width_b", "Median Width B", true),
                byCaption("median_width_c", "Median Width C", true),
                byCaption("coord_a1", "Segment Coors - A1"),
                byCaption("coord_a2", "Segment Coors - A2"),
                byCaption("coord_b1", "Segment Coors - B1"),
                byCaption("coord_b2", "Segment Coors - B2"),
                byCaption("coord_c1", "Segment Coors - C1"),
                byCaption("coord_c2", "Segment Coors - C2"),
                byCaption("offset_x", "Segment X Offset", true),
                byCaption("offset_y", "Segment Y Offset", true)};
    case ChildTable::SignalPhases:
        return {column("phase_time", "  Phase Time", 1300)};
    }
    return {};
}

struct GridNames {
    const char* objectName;
    const char* accessibleName;
};

GridNames gridNames(ChildTable child)
{
    switch (child) {
    case ChildTable::Receptors: return {"DGreceptor", "Receptor Data"};
    case ChildTable::Links: return {"Dglink", "Link Data"};
    case ChildTable::Met: return {"DGmet", "Met Details"};
    case ChildTable::Lanes: return {"DGlane", "Lane Data"};
    case ChildTable::SignalPhases: return {"DGsignal", "Phase Times"};
    }
    // Reached only for a value outside the enum.
    return {"", ""};
}

} // namespace

const editing::GridDescription& dispersionGridDescription(ChildTable child)
{
    // The array is built on the first call, and later calls reuse it; each ChildTable value must
    // be a distinct index below five for its slot to be filled.
    static const std::array<editing::GridDescription, 5> descriptions = [] {
        std::array<editing::GridDescription, 5> all;
        for (ChildTable c : dispersion::kChildTables) {
            const dispersion::ChildTableInfo& info = dispersion::childTable(c);
            editing::GridDescription& description = all[static_cast<int>(c)];
            description.objectName = QString::fromLatin1(gridNames(c).objectName);
            description.accessibleName = QString::fromLatin1(gridNames(c).accessibleName);
            description.table = info.table;
            // Every child table hangs off the scenario through the same owner column.
            description.ownerColumn = QStringLiteral("dispersion_id");
            description.idColumn = info.idColumn;
            description.nextIdStatement = info.nextIdStatement;
            description.orderBy = info.orderBy;
            description.columns = gridColumns(c);
        }
        return all;
    }();
    return descriptions[static_cast<int>(child)];
}

DispersionRowSet::DispersionRowSet(ChildTable child, const QSqlDatabase& database)
    : editing::RowSet(dispersionGridDescription(child), database), m_child(child)
{
    // The set starts on owner id 0 until attach points it at a scenario.
    showScenario(0);
}

void DispersionRowSets::prepare(const QSqlDatabase& database)
{
    // The count and the factory's index both follow the enum's values, so ScenarioRowSets index i
    // holds the set for ChildTable(i).
    m_sets.prepare(database, static_cast<int>(dispersion::kChildTables.size()), [](int index, const QSqlDatabase& db) {
        return std::make_unique<DispersionRowSet>(ChildTable(index), db);
    });
}

void DispersionRowSets::attach(const QSqlDatabase& database, qint16 dispersionId)
{
    // Preparing first means attach works even when prepare was never called.
    prepare(database);
    m_sets.attach(dispersionId);
}

// Keeps the order of the tables given, turning each into the index that ScenarioRowSets uses.
QList<int> DispersionRowSets::indexesOf(const QList<ChildTable>& tables)
{
    QList<int> indexes;
    for (ChildTable child : tables)
        indexes << static_cast<int>(child);
    return indexes;
}

} // namespace quarvo
