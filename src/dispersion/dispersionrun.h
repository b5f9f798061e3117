#pragma once
// The dispersion run from the editor: checks that the traffic result and the
// emission rates file are there, writes quarvo.dat, the control and batch
// files, runs the dispersion model and opens its report.

#include "runs/modelrun.h"

#include <QString>
#include <QStringList>

namespace quarvo {

class AppContext;

inline constexpr const char* kLu92MissingMessage =
    "Lu92 BIN file is not avaliable. Please make sure that the file is available";
inline constexpr const char* kEmissionFileMissingMessage =
    "Emission file is not avaliable. Please make sure that the file is available";

using DispersionRunView = RunView;

struct DispersionRunResult {
    bool modelRan = false;  // the batch file ran and its program started
    bool cancelled = false; // Cancel ended the run before the program did
    QString reportPath;     // {app}/quarvo.out
    QString failure;        // why the model did not run, shown to the user
    // Programs that ended with a failure status or by a signal.
    QStringList programFailures;
};

// The message of the first of the two files the model reads that is not in
// the application folder (names relative to it); empty when both are there.
QString missingDispersionInput(const AppContext& app, const QString& lu92File, const QString& emissionFile);

// Why the stored scenario `dispersionId` cannot be run (shown to the user):
// it cannot be read, or a file its input file names is missing. Empty when
// it can.
QString checkDispersionRun(AppContext& app, qint16 dispersionId);

// The steps of a run of the stored scenario `dispersionId`.
ModelRunSteps dispersionRunSteps(AppContext& app, qint16 dispersionId);

// Checks and runs the stored scenario `dispersionId` and waits for its end.
// `view` may be null (no window).
DispersionRunResult runDispersion(AppContext& app, DispersionRunView* view, qint16 dispersionId);

// View Output: the report of the last dispersion run in the text window.
void viewDispersionReport(AppContext& app);

} // namespace quarvo
