#pragma once
// The pieces the batch analyses share: the output folder check, the names of
// the report copies, the dispersion model's input file and the report of a
// run copied away.

#include <QString>
#include <QStringList>
#include <functional>

namespace quarvo {
class AppContext;
class Platform;
struct BatchRunResult;
}

namespace quarvo::analyses {

inline constexpr const char* kInvalidFolder = "Invalid Directory path. Please Enter valid path";
inline constexpr const char* kReadyText = "QUARVO Version 1.0";

// What an analysis shows while it runs: the status text and the text of the
// run under way (the direction or the model). Either may be empty.
struct AnalysisProgress {
    std::function<void(const QString&)> showStatus;
    std::function<void(const QString&)> showCurrent;
    // The run under way, from 1, and how many runs the analysis makes.
    std::function<void(int, int)> showRun;

    void status(const QString& text) const
    {
        if (showStatus)
            showStatus(text);
    }
    void current(const QString& text) const
    {
        if (showCurrent)
            showCurrent(text);
    }
    void run(int number, int count) const
    {
        if (showRun)
            showRun(number, count);
    }
};

// The output folder text as the analyses take it: refused (with the message
// above) when it is empty or names no existing folder.
bool usableOutputFolder(const QString& folderText);

// The folder text joined to a copy's name: `prefix`, `number`, "-", a random
// number from 1 to 1000 and ".out" (S40-517.out).
QString reportCopyPath(const QString& folderText, const QString& prefix, int number, Platform& platform);

// One step of an analysis: cancelled, or a sentence saying what went wrong.
struct StepOutcome {
    bool cancelled = false;
    QString problem;
    bool inputNotWritten = false; // the model's input file could not be written
    bool ok() const { return !cancelled && problem.isEmpty(); }
};

// Writes the scenario's dispersion model input file to `destination`; a
// file not written is an outcome with inputNotWritten set.
StepOutcome writeDispersionInput(AppContext& app, qint16 dispersionId, const QString& destination);

// The outcome of a dispersion run that has ended: its report `report`
// copied to `copyPath` when the run succeeded.
StepOutcome copyReportOf(const BatchRunResult& run, const QString& report, const QString& copyPath);

} // namespace quarvo::analyses
