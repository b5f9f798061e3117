#pragma once
// The frame every scenario editor is built in: a child window of fixed size
// with a fixed border, placed an eighth of the main window into it (and
// wholly inside it), Escape and F1, and a button row made from a command
// table whose enabled rules are applied together. Labels are their boxes'
// buddies and name them for assistive technology.

#include "runs/runview.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace quarvo {
class AppContext;
class ChildWindowHost;
class ModelRun;
class RunView;
struct ModelRunResult;
struct ModelRunSteps;
}

namespace quarvo::editing {

struct EditorCommand {
    const char* objectName;
    QString caption;
    std::function<void()> run;
    std::function<bool()> enabled; // empty: always enabled
    QString toolTip = {};
    // Starts a model run: off while a run of another window is under way.
    bool startsRun = false;
};

struct EditorTab {
    QString caption;
    QWidget* page;
};

class EditorWindow : public QWidget, public RunView {
    Q_OBJECT
public:
    EditorWindow(AppContext& app, const QString& objectName, const QString& caption, QSize fixedSize,
                 QWidget* parent = nullptr);
    ~EditorWindow() override;

    // The help context of what the window shows now; 0 opens the introduction.
    virtual int helpContext() const { return 0; }

    // RunView: what the window's own model runs tell it.
    void setRunControlsEnabled(bool enabled) override;
    void setRunFile(const QString& path) override;
    void showProgress() override;
    void closeProgress() override;

protected:
    // Where the frame goes in the main window's client area, in twips; by
    // default an eighth of the main window down and across.
    void setDesignedPlace(int topTwips, int leftTwips) { m_designedPlace = QPoint(leftTwips / 15, topTwips / 15); }

    // A row of buttons from the commands, in order.
    QWidget* buildButtonRow(const QList<EditorCommand>& commands);
    QPushButton* button(const QString& objectName) const { return m_buttons.value(objectName); }
    void setCommandCaption(const QString& objectName, const QString& caption);
    // Applies every command's enabled rule.
    void applyCommandStates();
    // Applies the window's enabled rules; by default the commands'.
    virtual void applyControlStates() { applyCommandStates(); }
    // The progress window of the window's model runs and the host that shows it.
    void setRunProgressWindow(std::function<QWidget*()> make, ChildWindowHost& host);
    // Whether the run under way is this window's own; by default its model run.
    virtual bool ownRunUnderWay() const { return modelRunUnderWay(); }

    // A box with its label as buddy; the label's caption names the box.
    QLineEdit* makeBox(const char* objectName, const QString& caption, QLabel** label = nullptr);
    QComboBox* makeList(const char* objectName, const QString& accessibleName);
    // The editor's tab strip "SSTab1", each page named by its caption.
    QTabWidget* makeTabs(const QList<EditorTab>& tabs);
    // The hidden box "Txtrunfile" with the path of the input file written
    // last; it decides View Output.
    QLineEdit* makeRunFileBox();

    // A run's progress window in the frame, placed as the design places it
    // (3000 twips down, 4000 across); the one shown before is closed.
    void showRunProgress(QWidget* progress, ChildWindowHost& host);
    void closeRunProgress();

    // Starts a run of the window's model and returns at once; the view (may
    // be null) is told of its steps, and `whenFinished` of its end. Nothing
    // starts while a run of this window is under way.
    void startModelRun(RunView* view, ModelRunSteps steps,
                       std::function<void(const ModelRunResult&)> whenFinished = {});
    bool modelRunUnderWay() const { return !m_run.isNull(); }

    // Escape and the Close command; by default the window closes.
    virtual void closeWindow();
    void showHelp();

    // A window of fixed size asks for exactly that size, so that its frame fits it.
    QSize sizeHint() const override;
    bool event(QEvent* event) override;
    // A window whose run is under way stays until the run has ended.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

    AppContext& m_app;
    bool m_modelRunning = false;    // the run controls are off for a model run
    bool m_viewOutputArmed = false; // a run ended: View Output may open its report
    QLineEdit* m_runFileBox = nullptr;

private:
    QHash<QString, QPushButton*> m_buttons;
    QList<EditorCommand> m_commands;
    bool m_placed = false;
    bool m_followsRuns = false;
    QPointer<QWidget> m_progress;
    QPointer<ModelRun> m_run;
    std::function<QWidget*()> m_makeProgress;
    ChildWindowHost* m_progressHost = nullptr;
    QPoint m_designedPlace{-1, -1};
};

} // namespace quarvo::editing
