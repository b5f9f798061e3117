#pragma once
// An editor's model run without waiting: the model's input file and the run
// files written, the batch file run after the launch pause, then the end of
// its programs handled and the report opened, the view told at each step.
// The application folder stays locked, and Cancel reaches the run, until it
// has finished.

#include "batchrun.h"
#include "runview.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace quarvo {

class AppContext;
class RunFolderLock;
class RunUnderWay;

struct ModelRunResult {
    bool refused = false;   // nothing was started; the reason was shown
    bool launched = false;  // the files were written and the launch began
    bool started = false;   // the batch file ran
    bool modelRan = false;  // ... and its programs started
    bool cancelled = false; // Cancel ended the run before the programs did
    QString failure;        // why the model did not run, shown to the user
    // Programs that ended with a failure status or by a signal.
    QStringList programFailures;
};

// What differs between the models' runs.
struct ModelRunSteps {
    QString runningText;            // the status text while the run lasts
    QString outputText;             // the status text once the programs have ended; may be empty
    bool busy = false;              // the busy pointer while the run lasts
    std::function<void()> makeCurrent;
    bool clearsRunFile = false;     // the view's run file is emptied as the run starts
    // Writes the model's input file: its path, or nothing with `failure`
    // set (the writer has shown it).
    std::function<QString(QString* failure)> writeInput;
    std::function<bool(QString* error)> writeRunFiles;
    QString runFilesFailure;        // the message, "%1" the error
    QString batchName;
    QStringList staleOutputs;       // removed just before the programs start
    // Once the batch file has run; may be empty.
    std::function<void(const ModelRunResult&)> afterPrograms;
    std::function<bool(const ModelRunResult&)> opensReport;
    QString reportPath;
};

class ModelRun : public QObject {
    Q_OBJECT
public:
    // `view` may be null (no window).
    ModelRun(AppContext& app, RunView* view, ModelRunSteps steps, QObject* parent = nullptr);
    ~ModelRun() override;

    // finished() may come before start() returns.
    void start();
    bool isFinished() const { return m_finished; }
    const ModelRunResult& result() const { return m_result; }

signals:
    void finished();

private:
    void programsEnded();
    void finish();

    AppContext& m_app;
    RunView* m_view;
    ModelRunSteps m_steps;
    ModelRunResult m_result;
    std::unique_ptr<RunFolderLock> m_lock;
    std::unique_ptr<RunUnderWay> m_underWay;
    std::unique_ptr<BatchRun> m_batch;
    bool m_runBegun = false;
    int m_run = 0;
    bool m_finished = false;
};

// Runs `run` and waits for its end while windows keep painting: the form
// the command line uses.
const ModelRunResult& waitForModelRun(ModelRun& run);

} // namespace quarvo
