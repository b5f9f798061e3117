#pragma once
// The frame both batch analysis windows stand on: the boxes of the run under
// way, its start time and status, the progress row with its Cancel, the
// "&Stop" caption while an analysis runs (Stop only gives the pointer back),
// and a Close that cancels the analysis and closes once it has ended.

#include "analysisrun.h"
#include "editing/widgets/editorwindow.h"

class QLayout;
class QLineEdit;

namespace quarvo::analyses {

class AnalysisRunPanel;

class AnalysisWindow : public editing::EditorWindow {
    Q_OBJECT
protected:
    AnalysisWindow(AppContext& app, const QString& objectName, const QString& caption, QSize fixedSize,
                   const char* runCaption, QWidget* parent);

    // The three boxes (the first with `currentCaption`) over the progress row.
    QLayout* buildProgress(const QString& currentCaption);
    // What an analysis shows while it runs, in these boxes and the progress row.
    AnalysisProgress progress() const;
    // True when the run button was clicked as Stop: the pointer is given back
    // and the analysis goes on.
    bool stopClicked();

    // Around an analysis: its checks passed, its runs are over, it has ended.
    void analysisBegun();
    void analysisConcluding();
    void analysisFinished();

    bool ownRunUnderWay() const override { return m_running; }
    void closeEvent(QCloseEvent* event) override;

    QLineEdit* m_current = nullptr;
    QLineEdit* m_start = nullptr;
    QLineEdit* m_status = nullptr;

private:
    QString m_runCaption;
    AnalysisRunPanel* m_runPanel = nullptr;
    bool m_running = false;
    bool m_closeAfterRun = false;
};

} // namespace quarvo::analyses
