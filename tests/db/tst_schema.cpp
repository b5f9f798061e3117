// The tables of a new scenario database against the documented column lists.

#include "db/database.h"
#include "db/scenarioschema.h"
#include "db/schema.h"
#include "support/testdatabase.h"

#include <QSet>
#include <QSqlRecord>
#include <QtTest>

using namespace quarvo;

// Each slot opens its own new scenario database and checks its layout or the schema descriptions
// behind it.
class SchemaTest : public QObject {
    Q_OBJECT
private slots:
    void columnsInOrder_data();
    void columnsInOrder();
    void ownerIndexes();
    void copiedColumnsAreColumnsOfTheirTables();
    void settingsRowOfNewDatabase();
    void initRefusesExistingFile();
};

// Each row names a table and its expected columns as one space-separated string in table order;
// mixed-case names such as link_Id and Street_name are compared exactly as written.
void SchemaTest::columnsInOrder_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");
    QTest::newRow("file_locations") << "file_locations"
        << "location_id traffic_input_file traffic_output_file emission_file_ref dispersion_input_file "
           "dispersion_output_file startup_screen hide_output traffic_lastrun";
    QTest::newRow("TRAFFIC_MODEL") << "TRAFFIC_MODEL"
        << "traffic_id title input_file output_file date_entered date_modified user_name run_month run_day run_year "
           "agency_name run_id card2_col04 card2_col07 fill_time card2_col40 card2_col46 card2_col48 card2_col52 "
           "start_time random_seed1 random_seed2 time_step card5_col48 card5_col52 card5_col53 model_name inter_node "
           "ref_offset approach_node1 approach_node2 approach_node3 approach_node4 main_green";
    QTest::newRow("LINK_NAME_DATA") << "LINK_NAME_DATA" << "link_Id traffic_id upst_nodeno downst_nodeno Street_name";
    QTest::newRow("LINK_CHARACTERISTICS_DATA") << "LINK_CHARACTERISTICS_DATA"
        << "link_char_id traffic_id upst_nodeno downst_nodeno Length_of_link lpocket_length rpocket_length "
           "lanes_ser_entire_link lpocket_lanes rpocket_lanes chan_code left_rec_node downst_rec_thtr right_rec_node "
           "opposing_node Desired_ff_speed rtor_code ped_code link_type";
    QTest::newRow("TURNING_MOVEMENTS") << "TURNING_MOVEMENTS"
        << "turning_Id traffic_id upst_nodeno downst_nodeno pct_left pct_thru pct_right allow_left allow_thru "
           "allow_right";
    QTest::newRow("FIXED_TIME_TRAFFIC") << "FIXED_TIME_TRAFFIC"
        << "Fixed_traffic_ID traffic_id inter_nodeno approach1_node approach2_node";
    QTest::newRow("FIXED_TIME_TRAFFIC2") << "FIXED_TIME_TRAFFIC2" << "Fixed_traffic_ID2 traffic_id node_no control_code";
    QTest::newRow("SIGNAL_INTERVALS") << "SIGNAL_INTERVALS" << "signal_ID traffic_id interval_duration interval_code";
    QTest::newRow("DELIMITER_RECORDS") << "DELIMITER_RECORDS"
        << "delimiter_ID traffic_id Nodeno_intersection x_coord y_coord";
    QTest::newRow("DURATION_DETAILS") << "DURATION_DETAILS" << "duration_Id traffic_id duration";
    QTest::newRow("LINK_VOLUMES") << "LINK_VOLUMES"
        << "link_volume_ID traffic_id iteration upst_nodeno downst_nodeno flow_rate pct_trucks pct_carpool";
    QTest::newRow("VEHICLE_INFO") << "VEHICLE_INFO"
        << "traffic_id lane_change_space max_right_speed max_left_speed spillback_prob1 spillback_prob2 "
           "spillback_prob3 spillback_prob4 len_auto len_truck len_carpool len_bus discharge1 discharge2 discharge3 "
           "discharge4 discharge5 discharge6 discharge7 discharge8 discharge9 discharge10";
    QTest::newRow("DISPERSION_MODEL") << "DISPERSION_MODEL"
        << "dispersion_id model_name input_file output_file date_entered date_modified lu92_file emission_file "
           "periods_read periods_average surface_roughness settling_velocity deposition_velocity altitude time_blocks "
           "start_time approach_count met_height mixing_height ambient_conc link_count lane_width phase_count "
           "time_step receptor_count em_model title";
    QTest::newRow("receptor_data") << "receptor_data"
        << "receptor_Id dispersion_id receptor_name x_coord y_coord z_coord";
    QTest::newRow("met_data") << "met_data"
        << "met_Id dispersion_id amb_windspeed amb_winddirection amb_stdev_direction stability_class mixing_height "
           "ambient_conc ambient_temperature";
    QTest::newRow("link_data") << "link_data"
        << "link_Id dispersion_id serial_no x1 y1 x2 y2 no_of_blocks no_of_links block_length road_height "
           "mixing_width";
    QTest::newRow("lane_data") << "lane_data"
        << "lane_Id dispersion_id link_direction segment_count segment_end_x segment_end_y segment_end_z lanes_a "
           "lanes_b lanes_c median_width_a median_width_b median_width_c coord_a1 coord_a2 coord_b1 coord_b2 "
           "coord_c1 coord_c2 offset_x offset_y";
    QTest::newRow("signal_phases") << "signal_phases" << "signal_Id dispersion_id phase_time";
    QTest::newRow("EMISSION_MODEL") << "EMISSION_MODEL"
        << "Emission_Id model_name Input_file_ref Output_file_ref date_entered date_modified no_of_temperatures "
           "em_type";
    QTest::newRow("EMISSION_TEMPERATURES") << "EMISSION_TEMPERATURES"
        << "Emission_Temperature_Id Emission_Id temperature rate_01 rate_02 rate_03 rate_04 rate_05 rate_06 rate_07 "
           "rate_08 rate_09 rate_10 rate_11 rate_12 rate_13 rate_14 rate_15 rate_16 em_type";
}

// One comparison checks names, letter case, order and count together. A table that does not exist
// gives an empty record, so it fails here too.
void SchemaTest::columnsInOrder()
{
    QFETCH(QString, table);
    QFETCH(QString, columns);
    test::TestDatabase db;
    QVERIFY(db.isValid());
    // QSqlRecord lists the fields in the order the table defines them, so the fetched order is the
    // order the database holds.
    const QSqlRecord record = db.database().record(table);
    QStringList actual;
    for (int n = 0; n < record.count(); ++n)
        actual << record.fieldName(n);
    QCOMPARE(actual, columns.split(QLatin1Char(' ')));
}

// Collects the tables that carry an explicit index. SQLite stores a null sql for the indexes it
// makes itself, so the filter leaves those out.
void SchemaTest::ownerIndexes()
{
    test::TestDatabase db;
    const QStringList indexed = db.rows(QStringLiteral(
        "SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY tbl_name"));
    for (const db::Table& t : db::tables()) {
        // A table whose first column is its owner column, such as VEHICLE_INFO led by traffic_id,
        // is passed over. Every other table with an owner column must carry an explicit index.
        if (t.ownerColumn.isEmpty() || t.columns.first().name == t.ownerColumn)
            continue;
        QVERIFY2(indexed.contains(t.name), qPrintable(t.name));
    }
}

// Checks the column lists the scenario schemas copy, for the traffic and dispersion master tables
// and each of their child tables.
void SchemaTest::copiedColumnsAreColumnsOfTheirTables()
{
    // Names are compared lowercased. Each copied name must be a column of its table and must not
    // be the table's key, and no name may appear twice, with 'Title' and 'title' counting as the
    // same.
    const auto check = [](const QString& table, const QString& key, const QStringList& copied) {
        QStringList columns;
        for (const QString& name : db::table(table).columnNames())
            columns << name.toLower();
        QSet<QString> seen;
        for (const QString& name : copied) {
            QVERIFY2(columns.contains(name.toLower()), qPrintable(table + "." + name));
            QVERIFY2(name.compare(key, Qt::CaseInsensitive) != 0, qPrintable(table + " copies its key " + name));
            QVERIFY2(!seen.contains(name.toLower()), qPrintable(table + " copies " + name + " twice"));
            seen.insert(name.toLower());
        }
    };
    for (const db::ScenarioSchema* schema : {&db::trafficSchema(), &db::dispersionSchema()}) {
        // An empty copy list would let every check below pass trivially, so each list must hold
        // something.
        QVERIFY(!schema->copiedColumns.isEmpty());
        check(schema->masterTable, schema->idColumn, schema->copiedColumns);
        QVERIFY(!schema->copiedColumns.contains(schema->nameColumn)); // the copy has a name of its own
        for (const db::ChildTableSchema& child : schema->children) {
            QVERIFY2(!child.copiedColumns.isEmpty(), qPrintable(child.table));
            // A child table without an id column has its owner column taken as its key.
            check(child.table, child.idColumn.isEmpty() ? child.ownerColumn : child.idColumn, child.copiedColumns);
            // The owner column is left out of the copy, whatever its case.
            QVERIFY(!child.copiedColumns.contains(child.ownerColumn, Qt::CaseInsensitive));
        }
    }
}

// A new database holds one settings row whose nine fields, joined by '|', line up with the nine
// file_locations columns above: location_id is 1 and traffic_lastrun is 0.
void SchemaTest::settingsRowOfNewDatabase()
{
    test::TestDatabase db;
    QCOMPARE(db.rows(QStringLiteral("SELECT * FROM file_locations")),
             QStringList{QStringLiteral("1|||Mobile5.dat|||1|0|0")});
}

// createNew must refuse the path of a database that already exists, and its error text must
// contain "exists".
void SchemaTest::initRefusesExistingFile()
{
    test::TestDatabase db;
    QString error;
    QVERIFY(!db::createNew(db.path(), &error));
    QVERIFY(error.contains(QLatin1String("exists")));
    // the refused call left the existing database intact
    QCOMPARE(db.count(QStringLiteral("file_locations")), 1);
}

QTEST_GUILESS_MAIN(SchemaTest)
#include "tst_schema.moc"
