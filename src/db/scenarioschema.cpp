/*
 * Describes the three scenario kinds as data. Each is built once into a function-local static on
 * its first call and returned by reference, so ScenarioRepository can hold a reference to it. The
 * child helper turns C strings into a ChildTableSchema and derives its next-id statement and
 * default order from the id column. setCopiedColumns then attaches the Save As column lists by
 * table name after construction. The traffic children are written out in full with statements of
 * their own, while dispersion and emission use the helper, and scenarioSchema maps a kind's name
 * to one of the three.
 */
#include "scenarioschema.h"

namespace quarvo::db {

namespace {

// Example: child("met_data", "met_Id", "dispersion_id") gives the statement "Select max(met_Id)
// from met_data " and the order "met_Id". An empty id column leaves the statement empty, which
// marks a table keyed by its owner.
ChildTableSchema child(const char* table, const char* idColumn, const char* owner, const char* orderBy = nullptr)
{
    const QString id = QString::fromLatin1(idColumn);
    // The fields are in declaration order: table, own id, owner, next-id statement (filled below)
    // and order; copiedColumns starts empty.
    ChildTableSchema c{QString::fromLatin1(table), id, QString::fromLatin1(owner), QString(),
                       orderBy ? QString::fromLatin1(orderBy) : id};
    // copyRows reads this statement through IdSequence; owner-keyed tables never reach it, since
    // copyScenario sends them to copyColumns.
    if (!id.isEmpty())
        c.nextIdStatement = QStringLiteral("Select max(%1) from %2 ").arg(id, c.table);
    return c;
}

// Turns Latin-1 literals into a QStringList, keeping their order.
QStringList names(std::initializer_list<const char*> columns)
{
    QStringList list;
    for (const char* column : columns)
        list << QString::fromLatin1(column);
    return list;
}

// The columns Save As copies, table by table.
void setCopiedColumns(ScenarioSchema& schema, const char* table, std::initializer_list<const char*> columns)
{
    // Matching is exact and case-sensitive, unlike ScenarioSchema::child, so the name must be
    // spelled as in the children list; a name that matches nothing changes nothing.
    for (ChildTableSchema& c : schema.children)
        if (c.table == QLatin1String(table))
            c.copiedColumns = names(columns);
}

} // namespace

// Returns the first match in children order, as a pointer into the schema's own list.
const ChildTableSchema* ScenarioSchema::child(const QString& table) const
{
    for (const ChildTableSchema& c : children)
        if (c.table.compare(table, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const ScenarioSchema& trafficSchema()
{
    // The lambda runs once, at the first call, and the language initialises the static only once
    // even across threads.
    static const ScenarioSchema schema = [] {
        // Aggregate order: kind, master table, id column, name column, next-id statement,
        // children, then the save, delete, list and full messages; the master's copied columns are
        // set afterwards.
        ScenarioSchema s{
        QStringLiteral("traffic"),
        QStringLiteral("TRAFFIC_MODEL"),
        QStringLiteral("traffic_id"),
        QStringLiteral("model_name"),
        QStringLiteral("Select max(traffic_Id) from traffic_model "),
        {
            // The statements keep the spelling of the table names they always had.
            {QStringLiteral("DURATION_DETAILS"), QStringLiteral("duration_id"), QStringLiteral("traffic_id"),
             QStringLiteral("Select max(duration_Id) from duration_details "), QStringLiteral("duration_id")},
            {QStringLiteral("LINK_NAME_DATA"), QStringLiteral("link_id"), QStringLiteral("traffic_id"),
             QStringLiteral("Select max(link_Id) from link_name_data "), QStringLiteral("link_id")},
            {QStringLiteral("LINK_CHARACTERISTICS_DATA"), QStringLiteral("link_char_id"), QStringLiteral("traffic_id"),
             QStringLiteral("Select max(link_char_Id) from LINK_CHARACTERISTICS_DATA "), QStringLiteral("link_char_id")},
            {QStringLiteral("SIGNAL_INTERVALS"), QStringLiteral("signal_id"), QStringLiteral("traffic_id"),
             QStringLiteral("Select max(signal_ID) from SIGNAL_INTERVALS "), QStringLiteral("signal_id")},
            {QStringLiteral("TURNING_MOVEMENTS"), QStringLiteral("turning_id"), QStringLiteral("traffic_id"),
             QStringLiteral("Select max(turning_Id) from TURNING_MOVEMENTS "), QStringLiteral("turning_id")},
            {QStringLiteral("FIXED_TIME_TRAFFIC"), QStringLiteral("fixed_traffic_id"), QStringLiteral("traffic_id"),
             QStringLiteral("Select max(Fixed_traffic_ID) from FIXED_TIME_TRAFFIC "), QStringLiteral("fixed_traffic_id")},
            {QStringLiteral("FIXED_TIME_TRAFFIC2"), QStringLiteral("fixed_traffic_id2"), QStringLiteral("traffic_id"),
             QStringLiteral("Select max(Fixed_traffic_ID2) from FIXED_TIME_TRAFFIC2 "),
             QStringLiteral("fixed_traffic_id2")},
            {QStringLiteral("DELIMITER_RECORDS"), QStringLiteral("delimiter_id"), QStringLiteral("traffic_id"),
             QStringLiteral("Select max(delimiter_ID) from DELIMITER_RECORDS "), QStringLiteral("delimiter_id")},
            {QStringLiteral("LINK_VOLUMES"), QStringLiteral("link_volume_id"), QStringLiteral("traffic_id"),
             QStringLiteral("Select max(link_volume_ID) from link_volumes "), QStringLiteral("link_volume_id")},
            child("VEHICLE_INFO", "", "traffic_id", "traffic_id"),
        },
        QStringLiteral("The traffic scenario could not be saved: the database refused a change."),
        QStringLiteral("The traffic scenario could not be deleted: the database refused a change."),
        QStringLiteral("Database Error while loading traffic module"),
        QStringLiteral("No more traffic scenarios can be stored in this database."),
        };
        // Not the name (the copy gets its own) and not the main green.
        s.copiedColumns = names({"title", "input_file", "output_file", "date_entered", "date_modified", "user_name",
                                 "run_month", "run_day", "run_year", "agency_name", "run_id", "card2_col04",
                                 "card2_col07", "fill_time", "card2_col40", "card2_col46", "card2_col48",
                                 "card2_col52", "start_time", "random_seed1", "random_seed2", "time_step",
                                 "card5_col48", "card5_col52", "card5_col53", "inter_node", "ref_offset",
                                 "approach_node1", "approach_node2", "approach_node3", "approach_node4"});
        // Each call matches one of the upper-case table names above exactly. No list names an id
        // or owner column, since copyRows writes those itself.
        setCopiedColumns(s, "DURATION_DETAILS", {"duration"});
        setCopiedColumns(s, "LINK_NAME_DATA", {"upst_nodeno", "downst_nodeno", "Street_name"});
        setCopiedColumns(s, "LINK_CHARACTERISTICS_DATA",
                         {"upst_nodeno", "downst_nodeno", "Length_of_link", "lpocket_length", "rpocket_length",
                          "lanes_ser_entire_link", "lpocket_lanes", "rpocket_lanes", "chan_code", "left_rec_node",
                          "downst_rec_thtr", "right_rec_node", "opposing_node", "Desired_ff_speed", "rtor_code",
                          "ped_code", "link_type"});
        setCopiedColumns(s, "SIGNAL_INTERVALS", {"interval_duration", "interval_code"});
        setCopiedColumns(s, "TURNING_MOVEMENTS", {"upst_nodeno", "downst_nodeno", "pct_left", "pct_thru", "pct_right"});
        setCopiedColumns(s, "FIXED_TIME_TRAFFIC", {"inter_nodeno", "approach1_node", "approach2_node"});
        setCopiedColumns(s, "FIXED_TIME_TRAFFIC2", {"node_no", "control_code"});
        setCopiedColumns(s, "DELIMITER_RECORDS", {"Nodeno_intersection", "x_coord", "y_coord"});
        setCopiedColumns(s, "LINK_VOLUMES", {"iteration", "upst_nodeno", "downst_nodeno", "flow_rate", "pct_trucks"});
        // VEHICLE_INFO has no id of its own, so copyScenario copies these columns onto the row the
        // new scenario already has instead of appending rows.
        setCopiedColumns(s, "VEHICLE_INFO",
                         {"lane_change_space", "max_right_speed", "max_left_speed", "spillback_prob1",
                          "spillback_prob2", "spillback_prob3", "spillback_prob4", "len_auto", "len_truck",
                          "len_carpool", "len_bus", "discharge1", "discharge2", "discharge3", "discharge4",
                          "discharge5", "discharge6", "discharge7", "discharge8", "discharge9", "discharge10"});
        return s;
    }();
    // The same object is returned on every call, so a reference kept by a repository stays valid.
    return schema;
}

const ScenarioSchema& dispersionSchema()
{
    // Dispersion children come from the helper, so each next-id statement and order derive from
    // the id column; only link_data orders by "serial_no, link_Id", with its own id last.
    static const ScenarioSchema schema = [] {
        ScenarioSchema s{
        QStringLiteral("dispersion"),
        QStringLiteral("DISPERSION_MODEL"),
        QStringLiteral("dispersion_id"),
        QStringLiteral("model_name"),
        QStringLiteral("Select max(Dispersion_ID) from dispersion_model "),
        {
            child("receptor_data", "receptor_Id", "dispersion_id"),
            child("met_data", "met_Id", "dispersion_id"),
            child("link_data", "link_Id", "dispersion_id", "serial_no, link_Id"),
            child("lane_data", "lane_Id", "dispersion_id"),
            child("signal_phases", "signal_Id", "dispersion_id"),
        },
        QStringLiteral("The dispersion scenario could not be saved: the database refused a change."),
        QStringLiteral("The dispersion scenario could not be deleted: the database refused a change."),
        QStringLiteral("Database Error in Dispersion records"),
        QStringLiteral("No more dispersion scenarios can be stored in this database."),
        };
        // Not the name, the emission model or the title.
        s.copiedColumns = names({"input_file", "output_file", "date_entered", "date_modified", "lu92_file",
                                 "emission_file", "periods_read", "periods_average", "surface_roughness",
                                 "settling_velocity", "deposition_velocity", "altitude", "time_blocks", "start_time",
                                 "approach_count", "met_height", "mixing_height", "ambient_conc", "link_count",
                                 "lane_width", "phase_count", "time_step", "receptor_count"});
        // The table names here are lower-case so that they match the helper calls above exactly.
        setCopiedColumns(s, "receptor_data", {"receptor_name", "x_coord", "y_coord", "z_coord"});
        setCopiedColumns(s, "met_data",
                         {"amb_windspeed", "amb_winddirection", "amb_stdev_direction", "stability_class",
                          "mixing_height", "ambient_conc", "ambient_temperature"});
        setCopiedColumns(s, "link_data",
                         {"serial_no", "x1", "y1", "x2", "y2", "no_of_blocks", "no_of_links", "block_length",
                          "road_height", "mixing_width"});
        setCopiedColumns(s, "lane_data",
                         {"link_direction", "segment_count", "segment_end_x", "segment_end_y", "segment_end_z",
                          "lanes_a", "lanes_b", "lanes_c", "median_width_a", "median_width_b", "median_width_c",
                          "coord_a1", "coord_a2", "coord_b1", "coord_b2", "coord_c1", "coord_c2", "offset_x",
                          "offset_y"});
        setCopiedColumns(s, "signal_phases", {"phase_time"});
        return s;
    }();
    return schema;
}

const ScenarioSchema& emissionSchema()
{
    // Emission sets no copied columns, master or child, so Save As of an emission scenario runs no
    // statement: copyColumns returns true at once and copyScenario skips the temperatures table. A
    // plain static is enough because nothing is added after construction.
    static const ScenarioSchema schema{
        QStringLiteral("emission"),
        QStringLiteral("EMISSION_MODEL"),
        QStringLiteral("Emission_Id"),
        QStringLiteral("model_name"),
        QStringLiteral("Select max(Emission_Id) from EMISSION_MODEL "),
        {child("EMISSION_TEMPERATURES", "Emission_Temperature_Id", "Emission_Id")},
        QStringLiteral("The emission scenario could not be saved: the database refused a change."),
        QStringLiteral("The emission scenario could not be deleted: the database refused a change."),
        QStringLiteral("Database Error in loading Emission records"),
        QStringLiteral("No more emission scenarios can be stored in this database."),
    };
    return schema;
}

const ScenarioSchema* scenarioSchema(const QString& kind)
{
    // The initializer list calls all three getters, so the first lookup builds every schema; the
    // kind is compared exactly, and an unknown kind gives null.
    for (const ScenarioSchema* s : {&trafficSchema(), &dispersionSchema(), &emissionSchema()})
        if (s->kind == kind)
            return s;
    return nullptr;
}

} // namespace quarvo::db
