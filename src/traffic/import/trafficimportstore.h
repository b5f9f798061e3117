#pragma once
// Get From File without its window: the record name checks, the read of the
// card file, its rules, and either the new traffic scenario stored in one unit
// of work or the netsim.err report written. The traffic editor and quarvo-cli
// import-traffic share it; neither a message nor a dialog is shown here.

#include "trafficimportresult.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace quarvo {

inline constexpr const char* kImportRecordNameMissing = "Please enter a Record Name";
inline constexpr const char* kImportRecordNameDuplicate = "Duplicate Record Name. Please enter valid unique Record Name";
inline constexpr const char* kImportFileNameTooShort = "Please enter a valid input file";
inline constexpr const char* kImportStoreRefused =
    "The traffic scenario could not be stored: the database refused a change. Nothing was stored.";

// What the editor holds for the new scenario when Get From File runs.
struct TrafficImportRequest {
    QString recordName; // as typed
    QString fileBox;    // the input file box as typed
    QDate dateEntered;
    QDate dateModified;
};

struct TrafficImportStoreResult {
    std::optional<qint16> id; // the new scenario's id; nothing when nothing was stored
    QString message;          // why not, as the user is told
    QString detail;           // why not, for an analyst (the database's own words)
};

// The first refusal of the record name before any file is read: empty,
// or carried by a stored traffic scenario (compared trimmed and upper-cased
// with the names stored now). An empty text when the name may be used.
QString trafficImportNameRefusal(const QSqlDatabase& database, const QString& recordName);

// Stores a Storable result as a new traffic scenario, with the values Get
// From File leaves once its closing Save is done: the master row (the header
// values as their boxes take them, the input file name, "netsim.out", the
// fixed card values and node numbers), every child row with its id from its
// table's next-id rule, and the VEHICLE_INFO row. One unit of work: on any
// failure (a Save check, a refused row, a busy database) nothing is stored.
TrafficImportStoreResult storeTrafficImport(const QSqlDatabase& database, const TrafficImportResult& result,
                                            const TrafficImportRequest& request);

enum class TrafficImportStatus {
    Stored,      // the new scenario is stored
    Refused,     // the record name or the file name: nothing was read
    RulesFailed, // the report is written; nothing was stored
    Failed,      // not read through, no report written, or not stored
};

struct TrafficImportRun {
    TrafficImportStatus status = TrafficImportStatus::Failed;
    qint16 id = 0;      // Stored
    QString message;    // Refused, Failed: the text of the message box
    QString detail;     // Failed: where and why, for an analyst
    QString reportPath; // RulesFailed: the report written
};

// The whole of Get From File: the three refusals, the whole-file read, the
// rules, and then the store, or the report netsim.err written into
// `reportFolder`, or the run-time failure (kInvalidTrafficInputMessage).
TrafficImportRun importTrafficFile(const QSqlDatabase& database, const TrafficImportRequest& request,
                                   const QString& reportFolder);

} // namespace quarvo
