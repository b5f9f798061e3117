#pragma once
// Get From File of the dispersion editor without its window: the record name
// refusals, the read of the input file, its rules, and either the new
// dispersion scenario stored in one unit of work or the quarvo.err report
// written. The dispersion editor and quarvo-cli import-dispersion share it;
// nothing is shown here: every outcome comes back with its message.

#include "dispersionfilereader.h"

#include <QDate>
#include <QString>
#include <optional>

namespace quarvo {

class AppContext;
class DispersionStore;
struct DispersionEditorState;

inline constexpr const char* kDispersionImportNameInvalid = "Please enter valid Record Name";
inline constexpr const char* kDispersionImportNameDuplicate =
    "Duplicate Record Name. Please enter valid unique Record Name";
inline constexpr const char* kDispersionImportStoreRefused =
    "The dispersion scenario could not be stored: the database refused a change. Nothing was stored.";
inline constexpr const char* kDispersionErrorReportName = "quarvo.err";

// What the editor holds for the new scenario when Get From File runs: the
// values the file does not give.
struct DispersionImportRequest {
    QString recordName; // as typed
    QString fileBox;    // the input file box as typed
    QDate dateEntered;
    QDate dateModified;
    // The hidden boxes, as New leaves them.
    QString mixingHeight = QStringLiteral("1000");
    QString ambientConc = QStringLiteral("00");
};

// The request for the editor's boxes as they stand and its input file box.
DispersionImportRequest dispersionImportRequest(const DispersionEditorState& state, const QString& fileBox);

struct DispersionImportStoreResult {
    std::optional<qint16> id; // the new scenario's id; nothing when nothing was stored
    QString message;          // why not, as the user is told
    QString detail;           // why not, for an analyst (the database's own words)
};

// The first refusal of the record name before any file is read: fewer than
// three characters once trimmed, or carried by a stored dispersion scenario
// (compared trimmed and upper-cased with the names stored now). An empty text
// when the name may be used.
QString dispersionImportNameRefusal(const AppContext& app, const QString& recordName);

// Stores an Accepted import as a new dispersion scenario in one unit of work:
// the main row through the editor's main-row save with the import flag set
// (the file's values, the request's values, input_file from the file box),
// then the met, lane, receptor, link and signal phase rows, each with its id
// from its table's next-id rule. On any failure the database is left as it
// was and the current dispersion id is untouched; on success the current
// dispersion id becomes the new id, announced after the commit.
DispersionImportStoreResult storeDispersionImport(AppContext& app, const dispersion::FileImport& import,
                                                  const DispersionImportRequest& request);

enum class DispersionImportStatus {
    Stored,      // the new scenario is stored
    Refused,     // the record name: nothing was read
    RulesFailed, // the report is written; nothing was stored
    Failed,      // not read through, no report written, or not stored
};

struct DispersionImportRun {
    DispersionImportStatus status = DispersionImportStatus::Failed;
    qint16 id = 0;      // Stored
    QString message;    // Refused, Failed: the text of the message box
    QString detail;     // Failed: where and why, for an analyst
    QString reportPath; // RulesFailed: the report written
};

// The whole of Get From File: the record name refusals, the whole-file read,
// the rules, and then the store, or the report quarvo.err written into
// `reportFolder`, or the run-time failure (kInvalidInputFileMessage).
DispersionImportRun importDispersionFile(AppContext& app, const DispersionImportRequest& request,
                                         const QString& reportFolder);

// The editor after a stored import: new-scenario mode ends and the new
// scenario is listed, selected and loaded with its rows, unchanged.
void showImportedScenario(DispersionStore& store, DispersionEditorState& state, qint16 id);

} // namespace quarvo
