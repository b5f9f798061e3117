#include "scenarioschema.h"

namespace quarvo::db {

namespace {

ChildTableSchema child(const char* table, const char* idColumn, const char* owner, const char* orderBy = nullptr)
{
    const QString id = QString::fromLatin1(idColumn);
    ChildTableSchema c{QString::fromLatin1(table), id, QString::fromLatin1(owner), QString(),
                       orderBy ? QString::fromLatin1(orderBy) : id};
    if (!id.isEmpty())
        c.nextIdStatement = QStringLiteral("Select max(%1) from %2 ").arg(id, c.table);
    return c;
}

} // namespace

const ChildTableSchema* ScenarioSchema::child(const QString& table) const
{
    for (const ChildTableSchema& c : children)
        if (c.table.compare(table, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const ScenarioSchema& trafficSchema()
{
    static const ScenarioSchema schema{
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
    return schema;
}

const ScenarioSchema& dispersionSchema()
{
    static const ScenarioSchema schema{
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
    return schema;
}

const ScenarioSchema& emissionSchema()
{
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
    for (const ScenarioSchema* s : {&trafficSchema(), &dispersionSchema(), &emissionSchema()})
        if (s->kind == kind)
            return s;
    return nullptr;
}

} // namespace quarvo::db
