/*
 * Builds the fixed list of table definitions once and turns it into the SQL that creates an empty
 * scenario database. tables() makes the list on first use and then shares it with table(), the
 * Table lookups and createSchema, so every caller sees the same tables in the same column order.
 * createSchema walks that list in order. For each table it issues one CREATE TABLE, plus one index
 * on the owner column of a child table. It then inserts the single settings row. All of this runs
 * in one driver transaction that is rolled back at the first failure.
 */
#include "schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace quarvo::db {

namespace {

// Shorthand builders that keep the long column lists readable; the names go through fromLatin1, so
// they must be plain Latin-1.
Column i(const char* name) { return {QString::fromLatin1(name), ColumnType::Integer}; }
Column t(const char* name) { return {QString::fromLatin1(name), ColumnType::Text}; }

// Numbered text columns from `from` to `to` inclusive, each number left-padded with zeros to
// `width`. texts("rate_", 1, 16, 2) gives rate_01 to rate_16. With the default width of 1,
// texts("discharge", 1, 10) gives discharge1 to discharge10, because rightJustified never
// truncates. The list is empty when from exceeds to.
QList<Column> texts(const char* prefix, int from, int to, int width = 1)
{
    QList<Column> out;
    for (int n = from; n <= to; ++n)
        out << Column{QString::fromLatin1(prefix) + QString::number(n).rightJustified(width, QLatin1Char('0')),
                      ColumnType::Text};
    return out;
}

// This order is the creation order in createSchema and the order tables() hands out. Within a
// table, the column order fixes the positions used by Table::position and by INSERT ... VALUES
// statements that name no columns.
QList<Table> buildTables()
{
    QList<Table> all;

    // The settings table is the only one built with firstColumnIsKey false, so location_id gets no
    // PRIMARY KEY. Its nine columns match, by position, the nine values createSchema inserts.
    all << Table{QStringLiteral("file_locations"),
                 {i("location_id"), t("traffic_input_file"), t("traffic_output_file"), t("emission_file_ref"),
                  t("dispersion_input_file"), t("dispersion_output_file"), i("startup_screen"), i("hide_output"),
                  i("traffic_lastrun")},
                 {}, false};

    // A master table: its owner column is empty, so no index is created for it, and its first
    // column becomes the INTEGER PRIMARY KEY.
    all << Table{QStringLiteral("TRAFFIC_MODEL"),
                 {i("traffic_id"), t("title"), t("input_file"), t("output_file"), t("date_entered"),
                  t("date_modified"), t("user_name"), t("run_month"), t("run_day"), t("run_year"),
                  t("agency_name"), t("run_id"), t("card2_col04"), t("card2_col07"), t("fill_time"),
                  t("card2_col40"), t("card2_col46"), t("card2_col48"), t("card2_col52"), t("start_time"),
                  t("random_seed1"), t("random_seed2"), t("time_step"), t("card5_col48"), t("card5_col52"),
                  t("card5_col53"), t("model_name"), i("inter_node"), t("ref_offset"), i("approach_node1"),
                  i("approach_node2"), i("approach_node3"), i("approach_node4"), t("main_green")},
                 {}};
    // Child tables pass traffic_id as their owner column. It gets its own index because the first
    // column here is the row's own id, not the owner.
    all << Table{QStringLiteral("LINK_NAME_DATA"),
                 {i("link_Id"), i("traffic_id"), i("upst_nodeno"), i("downst_nodeno"), t("Street_name")},
                 QStringLiteral("traffic_id")};
    all << Table{QStringLiteral("LINK_CHARACTERISTICS_DATA"),
                 {i("link_char_id"), i("traffic_id"), i("upst_nodeno"), i("downst_nodeno"), t("Length_of_link"),
                  t("lpocket_length"), t("rpocket_length"), t("lanes_ser_entire_link"), t("lpocket_lanes"),
                  t("rpocket_lanes"), t("chan_code"), i("left_rec_node"), i("downst_rec_thtr"),
                  i("right_rec_node"), i("opposing_node"), t("Desired_ff_speed"), t("rtor_code"), t("ped_code"),
                  i("link_type")},
                 QStringLiteral("traffic_id")};
    all << Table{QStringLiteral("TURNING_MOVEMENTS"),
                 {i("turning_Id"), i("traffic_id"), i("upst_nodeno"), i("downst_nodeno"), t("pct_left"),
                  t("pct_thru"), t("pct_right"), t("allow_left"), t("allow_thru"), t("allow_right")},
                 QStringLiteral("traffic_id")};
    all << Table{QStringLiteral("FIXED_TIME_TRAFFIC"),
                 {i("Fixed_traffic_ID"), i("traffic_id"), i("inter_nodeno"), i("approach1_node"),
                  i("approach2_node")},
                 QStringLiteral("traffic_id")};
    all << Table{QStringLiteral("FIXED_TIME_TRAFFIC2"),
                 {i("Fixed_traffic_ID2"), i("traffic_id"), i("node_no"), t("control_code")},
                 QStringLiteral("traffic_id")};
    all << Table{QStringLiteral("SIGNAL_INTERVALS"),
                 {i("signal_ID"), i("traffic_id"), t("interval_duration"), t("interval_code")},
                 QStringLiteral("traffic_id")};
    all << Table{QStringLiteral("DELIMITER_RECORDS"),
                 {i("delimiter_ID"), i("traffic_id"), i("Nodeno_intersection"), t("x_coord"), t("y_coord")},
                 QStringLiteral("traffic_id")};
    all << Table{QStringLiteral("DURATION_DETAILS"),
                 {i("duration_Id"), i("traffic_id"), t("duration")},
                 QStringLiteral("traffic_id")};
    all << Table{QStringLiteral("LINK_VOLUMES"),
                 {i("link_volume_ID"), i("traffic_id"), i("iteration"), i("upst_nodeno"), i("downst_nodeno"),
                  t("flow_rate"), t("pct_trucks"), t("pct_carpool")},
                 QStringLiteral("traffic_id")};
    {
        // VEHICLE_INFO starts with traffic_id itself, so that column is both the primary key and
        // the owner column. That allows at most one row per traffic scenario, and createSchema
        // skips the separate index because the key already covers it.
        QList<Column> vehicle{i("traffic_id"), t("lane_change_space"), t("max_right_speed"), t("max_left_speed")};
        vehicle << texts("spillback_prob", 1, 4);
        vehicle << t("len_auto") << t("len_truck") << t("len_carpool") << t("len_bus");
        vehicle << texts("discharge", 1, 10);
        all << Table{QStringLiteral("VEHICLE_INFO"), vehicle, QStringLiteral("traffic_id")};
    }

    // The dispersion master table; receptor_data, met_data, link_data, lane_data and signal_phases
    // below hang off its dispersion_id.
    all << Table{QStringLiteral("DISPERSION_MODEL"),
                 {i("dispersion_id"), t("model_name"), t("input_file"), t("output_file"), t("date_entered"),
                  t("date_modified"), t("lu92_file"), t("emission_file"), t("periods_read"), t("periods_average"),
                  t("surface_roughness"), t("settling_velocity"), t("deposition_velocity"), t("altitude"),
                  t("time_blocks"), t("start_time"), t("approach_count"), t("met_height"), t("mixing_height"),
                  t("ambient_conc"), t("link_count"), t("lane_width"), t("phase_count"), t("time_step"),
                  t("receptor_count"), i("em_model"), t("title")},
                 {}};
    all << Table{QStringLiteral("receptor_data"),
                 {i("receptor_Id"), i("dispersion_id"), t("receptor_name"), t("x_coord"), t("y_coord"),
                  t("z_coord")},
                 QStringLiteral("dispersion_id")};
    all << Table{QStringLiteral("met_data"),
                 {i("met_Id"), i("dispersion_id"), t("amb_windspeed"), t("amb_winddirection"),
                  t("amb_stdev_direction"), t("stability_class"), t("mixing_height"), t("ambient_conc"),
                  t("ambient_temperature")},
                 QStringLiteral("dispersion_id")};
    all << Table{QStringLiteral("link_data"),
                 {i("link_Id"), i("dispersion_id"), t("serial_no"), t("x1"), t("y1"), t("x2"), t("y2"),
                  t("no_of_blocks"), t("no_of_links"), t("block_length"), t("road_height"), t("mixing_width")},
                 QStringLiteral("dispersion_id")};
    all << Table{QStringLiteral("lane_data"),
                 {i("lane_Id"), i("dispersion_id"), t("link_direction"), t("segment_count"), t("segment_end_x"),
                  t("segment_end_y"), t("segment_end_z"), t("lanes_a"), t("lanes_b"), t("lanes_c"),
                  t("median_width_a"), t("median_width_b"), t("median_width_c"), t("coord_a1"), t("coord_a2"),
                  t("coord_b1"), t("coord_b2"), t("coord_c1"), t("coord_c2"), t("offset_x"), t("offset_y")},
                 QStringLiteral("dispersion_id")};
    all << Table{QStringLiteral("signal_phases"),
                 {i("signal_Id"), i("dispersion_id"), t("phase_time")},
                 QStringLiteral("dispersion_id")};

    all << Table{QStringLiteral("EMISSION_MODEL"),
                 {i("Emission_Id"), t("model_name"), t("Input_file_ref"), t("Output_file_ref"), t("date_entered"),
                  t("date_modified"), t("no_of_temperatures"), i("em_type")},
                 {}};
    {
        // em_type comes last, after rate_01 to rate_16, so it sits at zero-based position 19 of 20
        // columns.
        QList<Column> temps{i("Emission_Temperature_Id"), i("Emission_Id"), t("temperature")};
        temps << texts("rate_", 1, 16, 2);
        temps << i("em_type");
        all << Table{QStringLiteral("EMISSION_TEMPERATURES"), temps, QStringLiteral("Emission_Id")};
    }
    return all;
}

// Produces one CREATE TABLE statement from a definition, typing each column INTEGER or TEXT. For
// DURATION_DETAILS it yields "CREATE TABLE DURATION_DETAILS (duration_Id INTEGER PRIMARY KEY,
// traffic_id INTEGER, duration TEXT)". Table and column names are pasted in unquoted, so they must
// be usable as SQL identifiers exactly as written.
QString createStatement(const Table& table)
{
    QStringList defs;
    for (int n = 0; n < table.columns.size(); ++n) {
        const Column& c = table.columns[n];
        QString def = c.name + (c.type == ColumnType::Integer ? QStringLiteral(" INTEGER") : QStringLiteral(" TEXT"));
        // Only the first column can be the key, and only when the table asks for it.
        if (n == 0 && table.firstColumnIsKey)
            def += QStringLiteral(" PRIMARY KEY");
        defs << def;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, defs.join(QStringLiteral(", ")));
}

} // namespace

// Returns the names in definition order, for row inserters and SELECT lists that must line up with
// the table by position.
QStringList Table::columnNames() const
{
    QStringList names;
    for (const Column& c : columns)
        names << c.name;
    return names;
}

// Returns the first matching index, compared case-insensitively, so "LINK_ID" finds link_Id. The
// -1 result lets callers test for absence before indexing.
int Table::position(const QString& column) const
{
    for (int n = 0; n < columns.size(); ++n)
        if (columns[n].name.compare(column, Qt::CaseInsensitive) == 0)
            return n;
    return -1;
}

// The function-local static is built on the first call, with initialization the language makes
// thread-safe, and lives until the program ends, so the returned references never dangle.
const QList<Table>& tables()
{
    static const QList<Table> all = buildTables();
    return all;
}

// A linear search over tables(). qFatal ends the program, so callers get no error value to check,
// and a returned reference always points into the shared list.
const Table& table(const QString& name)
{
    for (const Table& t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    qFatal("unknown table %s", qPrintable(name));
}

// error must point to a string, because every failure path writes through it. This uses the
// driver's own transaction rather than Transaction, so it does not touch the open-unit count that
// Transaction keeps.
bool createSchema(QSqlDatabase& database, QString* error)
{
    if (!database.transaction()) {
        *error = database.lastError().text();
        return false;
    }
    QSqlQuery q(database);
    // Shared failure exit: records the failed query's message, then rolls back so that no table
    // created earlier in the loop survives.
    auto fail = [&](const QSqlQuery& failed) {
        *error = failed.lastError().text();
        database.rollback();
        return false;
    };
    for (const Table& t : tables()) {
        if (!q.exec(createStatement(t)))
            return fail(q);
        // The index name joins the table and its owner column, for example
        // LINK_NAME_DATA_traffic_id_idx. It is skipped for masters and for tables whose first
        // column already is the owner.
        if (!t.ownerColumn.isEmpty() && t.columns.first().name != t.ownerColumn) {
            const QString index = QStringLiteral("CREATE INDEX %1_%2_idx ON %1 (%2)").arg(t.name, t.ownerColumn);
            if (!q.exec(index))
                return fail(q);
        }
    }
    // The values are inserted by position, so they follow file_locations' column order:
    // location_id 1, emission_file_ref 'Mobile5.dat', startup_screen 1, hide_output 0 and
    // traffic_lastrun 0, with the other file names empty.
    q.prepare(QStringLiteral("INSERT INTO file_locations VALUES (1, '', '', 'Mobile5.dat', '', '', 1, 0, 0)"));
    if (!q.exec())
        return fail(q);
    // A failed commit still rolls back, so nothing is left behind.
    if (!database.commit()) {
        *error = database.lastError().text();
        database.rollback();
        return false;
    }
    return true;
}

} // namespace quarvo::db
