#pragma once
// The fixed files of a model run in the application folder: the control files
// that name a model's input and report, the batch files that chain the
// programs, and the file copy the batch analyses use.

#include <QString>
#include <QStringList>

namespace quarvo {

class AppContext;

namespace runfiles {

inline constexpr const char* kNetsimInput = "netsim.trf";
inline constexpr const char* kNetsimControl = "netsim.in";
inline constexpr const char* kNetsimBatch = "netsim.bat";
inline constexpr const char* kNetsimReport = "netsim.out";
inline constexpr const char* kTrafficResult = "lu92";
inline constexpr const char* kTrafficResultBinary = "lu92.bin";
inline constexpr const char* kDispersionInput = "quarvo.dat";
inline constexpr const char* kDispersionControl = "quarvo.in";
inline constexpr const char* kDispersionBatch = "quarvo.bat";
inline constexpr const char* kDispersionReport = "quarvo.out";
inline constexpr const char* kNetsimProgram = "netsim.exe";
inline constexpr const char* kConvertProgram = "convert.exe";
inline constexpr const char* kDisperseProgram = "disperse.exe";

// A path as it stands on a batch file line: quoted when it holds a blank or a
// character the shell would read.
QString shellWord(const QString& path);

// Control files: full names (three lines, the last empty) or bare names.
QStringList trafficControlFull(const AppContext& app);
QStringList dispersionControlFull(const AppContext& app);
QStringList trafficControlBare();
QStringList dispersionControlBare();

// Batch files.
QStringList trafficBatchFull(const AppContext& app);        // netsim, then convert
QStringList dispersionBatchFull(const AppContext& app);     // disperse
QStringList modelRunBatch(const AppContext& app);           // netsim, convert, disperse
QStringList trafficBatchBare(const AppContext& app);
QStringList dispersionBatchBare();

// Writes netsim.in and netsim.bat (or quarvo.in and quarvo.bat) in the
// application folder in full-name form; false when one cannot be written.
bool writeTrafficRunFiles(const AppContext& app, QString* error);
bool writeDispersionRunFiles(const AppContext& app, QString* error);
// The bare-name forms the batch analyses use.
bool writeTrafficRunFilesBare(const AppContext& app, QString* error);
bool writeDispersionRunFilesBare(const AppContext& app, QString* error);

// Removes the files a run would otherwise show or hand on from an earlier
// run, so that a failed run cannot pass an old result off as its own.
void removeStaleOutputs(const AppContext& app, const QStringList& names);

// Copies a file: nothing when source and destination are the same text; an
// existing destination is removed first (also when read-only); a missing
// source leaves the destination absent. False on a failed delete or copy.
bool copyFile(const QString& source, const QString& destination, QString* error = nullptr);

} // namespace runfiles
} // namespace quarvo
