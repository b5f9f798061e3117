#pragma once
// The runs that do not start from an editor: Run QUARVO (one traffic and one
// dispersion scenario through the traffic model, the converter and the
// dispersion model in one batch file) and the runs of File Locations on given
// input files, whose reports are copied to given output files.

#include "modelrun.h"

#include <QString>
#include <QStringList>

namespace quarvo {

class AppContext;

struct StudyRunResult {
    bool started = false;   // the batch file ran
    bool cancelled = false; // Cancel ended it, or it never started
    QString failure;        // why it did not run, already shown to the user
    QStringList programFailures; // programs that failed or were killed
    QString reportPath;     // the report of this run ({app}/quarvo.out, or the given output file)
};

// Run QUARVO: writes {app}/netsim.trf and {app}/quarvo.dat for the two
// scenarios, the control files and quarvo.bat (traffic model, converter,
// dispersion model), and runs it. The previous reports and results are
// removed just before the programs start, so that a failed run never shows
// an older study's report as its own.
ModelRunSteps studyRunSteps(AppContext& app, qint16 trafficId, qint16 dispersionId);
// ... and waits for its end.
StudyRunResult runStudy(AppContext& app, qint16 trafficId, qint16 dispersionId);

// The checks of a Run of File Locations, in order; empty when the files can be used.
QString givenFilesRefusal(const QString& inputFile, const QString& outputFile);

enum class ModelKind { Traffic, Dispersion };

// A Run of File Locations on files that passed the checks above: the given
// input file is copied into the application folder under the model's input
// name, the model runs on it, and its report is copied to the given output
// file (created when missing).
ModelRunSteps modelOnFilesSteps(AppContext& app, ModelKind kind, const QString& inputFile, const QString& outputFile);
// The checks, then the run, waited for.
StudyRunResult runModelOnFiles(AppContext& app, ModelKind kind, const QString& inputFile, const QString& outputFile);

// The four names File Locations keeps in the settings record.
struct FileLocations {
    QString trafficInput;
    QString trafficOutput;
    QString dispersionInput;
    QString dispersionOutput;
};
FileLocations readFileLocations(const AppContext& app);
// Save: the names and the fixed location id and emission file; false, with
// "Error in saving file locations" shown, when the database refused.
bool saveFileLocations(AppContext& app, const FileLocations& locations);

} // namespace quarvo
