/*
 * Builds the fixed list of traffic editor grid definitions once and answers lookups on it.
 * buildDefinitions gives each grid its table, link kind, order, tab, lock and columns.
 * completeSpec then copies those into the shared grid description, adding the table's id column
 * and next-id statement from the traffic schema. trafficGridDefinitions keeps the finished list in
 * a function-local static, so the references it hands out stay valid for the program's life, and
 * lookups by grid or by tab only walk that list.
 */
#include "trafficgrids.h"
#include "db/scenarioschema.h"

#include <cmath>

namespace quarvo {

namespace {

using C = TrafficGridColumn;

// Builds a column from Latin-1 literals; without a width it takes kDefaultWidth and it is not
// locked.
C col(const char* name, const char* caption, int width = C::kDefaultWidth, bool locked = false)
{
    return C{QString::fromLatin1(name), QString::fromLatin1(caption), locked, width, false};
}

// The same column with its lock set, used here for the node, iteration and key columns.
C locked(const char* name, const char* caption, int width = C::kDefaultWidth)
{
    return col(name, caption, width, true);
}

// The caption-sized width shared by the link, turning and volume grids.
constexpr int kCap = C::kCaptionWidth;

// Positional fields follow TrafficGridDefinition: grid, object and accessible names, table, link
// kind, ORDER BY, tab, read-only, columns. The description stays empty until completeSpec fills
// it. The tabs used are 1, 2, 3, 4, 5, 7 and 8.
QList<TrafficGridDefinition> buildDefinitions()
{
    QList<TrafficGridDefinition> definitions;
    definitions << TrafficGridDefinition{TrafficGrid::Durations, "DGduration", "Durations", "DURATION_DETAILS", 0,
                             "duration_Id", 1, false, {col("duration", "Duration")}};
    definitions << TrafficGridDefinition{TrafficGrid::LinkNames, "Dglink", "Link Names", "LINK_NAME_DATA", 0, "link_Id", 2, false,
                             {locked("upst_nodeno", "Upstream Node", 1500), locked("downst_nodeno", "Downstream Node", 1500),
                              col("Street_name", "Street Name", 5000)}};
    // The three link grids read the same table and share tab 3; only their link kind differs,
    // which completeSpec turns into a row filter such as link_type = 1 for this one.
    definitions << TrafficGridDefinition{TrafficGrid::EntryLinks, "DGlinkchar", "Entry Links", "LINK_CHARACTERISTICS_DATA", 1,
                             "link_char_id", 3, false,
                             {locked("upst_nodeno", "Upstream Node", kCap), locked("downst_nodeno", "Downstream Node", kCap),
                              col("lanes_ser_entire_link", "Thru Lanes", kCap),
                              col("chan_code", "Channelization Code", kCap),
                              locked("downst_rec_thtr", "Through Traffic Reception Node", kCap)}};
    definitions << TrafficGridDefinition{TrafficGrid::PlainLinks, "DGlinkchar2", "Links", "LINK_CHARACTERISTICS_DATA", 2,
                             "link_char_id", 3, false,
                             {locked("upst_nodeno", "Upstream Node", kCap), locked("downst_nodeno", "Downstream Node", kCap),
                              col("Length_of_link", "Link Length", kCap), col("lanes_ser_entire_link", "Thru Lanes", kCap),
                              col("chan_code", "Channelization Code", kCap),
                              locked("downst_rec_thtr", "Through Traffic Reception Node", kCap),
                              col("Desired_ff_speed", "Desired Freeflow Speed", kCap)}};
    definitions << TrafficGridDefinition{TrafficGrid::ApproachLinks, "DGlinkchar3", "Approach Links", "LINK_CHARACTERISTICS_DATA", 3,
                             "link_char_id", 3, false,
                             {locked("upst_nodeno", "Upstream Node", kCap), locked("downst_nodeno", "DownStream Node", kCap),
                              col("Length_of_link", "Link Length", kCap), col("lpocket_length", "L-Pocket Length", kCap),
                              col("rpocket_length", "R-Pocket Length", kCap),
                              col("lanes_ser_entire_link", "Thru Lanes", kCap),
                              col("lpocket_lanes", "L-Pocket Lanes", kCap), col("rpocket_lanes", "R-Pocket Lanes", kCap),
                              col("chan_code", "Channelization Code", kCap),
                              locked("left_rec_node", "Left Traffic Reception Node", kCap),
                              locked("downst_rec_thtr", "Through Traffic Reception Node", kCap),
                              locked("right_rec_node", "Right Traffic Reception Node", kCap),
                              locked("opposing_node", "Upstream Node Opposing L-Turn", kCap),
                              col("Desired_ff_speed", "Desired Freeflow Speed", kCap),
                              col("rtor_code", "R-Turn on Red", kCap), col("ped_code", "Pedestrain Traffic", kCap)}};
    {
        // Built in a local so its columns can be changed before it is added to the list.
        TrafficGridDefinition turning{TrafficGrid::TurningMovements, "DGturning", "Turning Movements", "TURNING_MOVEMENTS", 0,
                                "downst_nodeno, upst_nodeno, turning_Id", 4, false,
                                {locked("upst_nodeno", "Upstream Node", kCap),
                                 locked("downst_nodeno", "Downstream Node", kCap), col("pct_left", "% Left", kCap),
                                 col("pct_thru", "% Through", kCap), col("pct_right", "% Right", kCap),
                                 col("allow_left", "Allow Left", kCap), col("allow_thru", "Allow Thru", kCap),
                                 col("allow_right", "Allow Right", kCap)}};
        // Indices 5 to 7 are allow_left, allow_thru and allow_right in the list above, so these
        // three are hidden; adding or moving a column before them shifts which ones get hidden.
        for (int n = 5; n < 8; ++n)
            turning.columns[n].hidden = true;
        definitions << turning;
    }
    definitions << TrafficGridDefinition{TrafficGrid::SignalIntervals, "DGsignal", "Signal Intervals", "SIGNAL_INTERVALS", 0,
                             "signal_ID", 5, false,
                             {col("interval_duration", "  Duration"), col("interval_code", "   Code")}};
    // The only grid marked read-only.
    definitions << TrafficGridDefinition{TrafficGrid::FixedTimeNodes, "DGfixedtime", "Fixed-Time Nodes", "FIXED_TIME_TRAFFIC", 0,
                             "Fixed_traffic_ID", 5, true,
                             {col("inter_nodeno", "   Node No"), col("approach1_node", "Approach-1"),
                              col("approach2_node", "Approach-2")}};
    definitions << TrafficGridDefinition{TrafficGrid::FixedTimeCodes, "DGfixedtime2", "Fixed-Time Control Codes",
                             "FIXED_TIME_TRAFFIC2", 0, "Fixed_traffic_ID2", 5, false,
                             {locked("node_no", "  Node No"), col("control_code", "Control Code")}};
    definitions << TrafficGridDefinition{TrafficGrid::NodeCoordinates, "DGdelimit", "Node Coordinates", "DELIMITER_RECORDS", 0,
                             "Nodeno_intersection, delimiter_ID", 7, false,
                             {locked("Nodeno_intersection", "Intersection Node No", 2000), col("x_coord", "X-Node", 1000),
                              col("y_coord", "Y-Node", 1000)}};
    definitions << TrafficGridDefinition{TrafficGrid::LinkVolumes, "DGlinkvolume", "Entry Link Volumes", "LINK_VOLUMES", 0,
                             "iteration, link_volume_ID", 8, false,
                             {locked("iteration", "Iteration", kCap), locked("upst_nodeno", "Upstream Node", kCap),
                              locked("downst_nodeno", "Downstream Node", kCap), col("flow_rate", "Flow Rate", kCap),
                              col("pct_trucks", "% Trucks", kCap), col("pct_carpool", "% Car Pool", kCap)}};
    return definitions;
}

// The shared description of each grid: the scenario's rows by traffic_id
// (and link kind), the own id and its next-id rule from the traffic schema.
void completeSpec(TrafficGridDefinition& d)
{
    // A table with no child entry in the traffic schema leaves the id column and next-id statement
    // empty.
    const db::ChildTableSchema* child = db::trafficSchema().child(d.table);
    // Fields go in this order: the names, the table, the parent key traffic_id, the own id, the
    // next-id statement, the order, the filter, read-only and the columns. Because this runs after
    // buildDefinitions, the hidden flags set on the turning grid are carried into the copied
    // columns.
    d.description = editing::GridDescription{d.objectName,
                               d.accessibleName,
                               d.table,
                               QStringLiteral("traffic_id"),
                               child ? child->idColumn : QString(),
                               child ? child->nextIdStatement : QString(),
                               d.orderBy,
                               d.linkType > 0 ? QStringLiteral("link_type = %1").arg(d.linkType) : QString(),
                               d.readOnly,
                               d.columns};
}

} // namespace

const QList<TrafficGridDefinition>& trafficGridDefinitions()
{
    // Built on the first call and kept; every entry passes through completeSpec inside the
    // initializer, so no caller ever sees an empty description.
    static const QList<TrafficGridDefinition> definitions = [] {
        QList<TrafficGridDefinition> all = buildDefinitions();
        for (TrafficGridDefinition& d : all)
            completeSpec(d);
        return all;
    }();
    return definitions;
}

// Each of the eleven TrafficGrid values has an entry in buildDefinitions, so the loop returns for
// all of them; a new enum value needs a definition there before it is asked for.
const TrafficGridDefinition& trafficGridDefinition(TrafficGrid grid)
{
    for (const TrafficGridDefinition& definition : trafficGridDefinitions())
        if (definition.grid == grid)
            return definition;
    Q_UNREACHABLE();
}

// Keeps the definition order, so tab 5 gives SignalIntervals, FixedTimeNodes and FixedTimeCodes,
// while a tab with no grid, such as 6, gives an empty list.
QList<TrafficGrid> trafficGridsOfTab(int tab)
{
    QList<TrafficGrid> grids;
    for (const TrafficGridDefinition& definition : trafficGridDefinitions())
        if (definition.tab == tab)
            grids << definition.grid;
    return grids;
}

} // namespace quarvo
