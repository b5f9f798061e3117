#pragma once
// What reading a traffic card file gives: the outcome, the failed rules with
// the lines of their cards, and the values as the scenario tables store them.

#include <QList>
#include <QString>
#include <QVariantMap>

namespace quarvo {

// The text of the run-time failure path (it begins with a blank).
inline constexpr const char* kInvalidTrafficInputMessage = " Invalid input file. Please enter a valid input file";

// One failed rule: its code (a numbered code such as "E01-001" or a location
// code such as "REC02-COL01") and the 1-based file line of the card that
// failed it. A rule over a whole card list (a count, a missing card) names
// the first card of that list.
struct TrafficRuleFailure {
    QString code;
    int line = 0;
    bool operator==(const TrafficRuleFailure&) const = default;
};

// The new rows of one table, in the order they are stored. Each row maps
// column names (as the schema spells them) to values: text columns hold the
// trimmed text, integer columns an int. A column absent from a row stays
// null. The row's own id and traffic_id are left to the caller, who takes
// them from the next-id rule under `idKey` and from the new master row.
struct TrafficImportTable {
    QString name;
    QString idKey; // empty for VEHICLE_INFO, whose key is traffic_id itself
    QList<QVariantMap> rows;
};

enum class TrafficImportOutcome {
    Storable,     // no rule failed: the master values and the tables are complete
    RulesFailed,  // nothing is stored; the report lists `failures`
    InvalidInput, // the file is not read through: kInvalidTrafficInputMessage, no report
};

struct TrafficImportResult {
    TrafficImportOutcome outcome = TrafficImportOutcome::InvalidInput;

    // RulesFailed: every failed rule, in the order the rules failed.
    QList<TrafficRuleFailure> failures;

    // InvalidInput: the file line where reading stopped (0 for the file as a
    // whole) and why, for an analyst; the user sees kInvalidTrafficInputMessage.
    int invalidLine = 0;
    QString invalidReason;

    // Storable: the TRAFFIC_MODEL values the file gives, by column name
    // (title, user_name, run_month, run_day, run_year, agency_name, run_id,
    // fill_time, start_time, random_seed1, random_seed2, time_step, main_green
    // from the header cards; inter_node, ref_offset, approach_node1 to
    // approach_node4 from the last card 35). The record name, the file names,
    // the dates and the fixed card values are the caller's.
    QVariantMap master;
    // Storable: the child tables in store order: DURATION_DETAILS,
    // LINK_NAME_DATA, LINK_CHARACTERISTICS_DATA, TURNING_MOVEMENTS,
    // FIXED_TIME_TRAFFIC, SIGNAL_INTERVALS, FIXED_TIME_TRAFFIC2, VEHICLE_INFO
    // (one row), DELIMITER_RECORDS, LINK_VOLUMES. Every table is present,
    // possibly without rows.
    QList<TrafficImportTable> tables;

    // The error list as text: one blank and the code per failed rule.
    QString errorList() const
    {
        QString list;
        for (const TrafficRuleFailure& f : failures)
            list += QLatin1Char(' ') + f.code;
        return list;
    }
    // The table of that name (case-insensitive), or nullptr.
    const TrafficImportTable* table(const QString& name) const
    {
        for (const TrafficImportTable& t : tables)
            if (t.name.compare(name, Qt::CaseInsensitive) == 0)
                return &t;
        return nullptr;
    }
    // The rows of the table; empty when it has none.
    QList<QVariantMap> rows(const QString& name) const
    {
        const TrafficImportTable* t = table(name);
        return t ? t->rows : QList<QVariantMap>{};
    }
};

} // namespace quarvo
