#pragma once
// frmquarvo, the model run window (one traffic and one dispersion scenario
// run as a study), and frmFileLocator, the File Locations window (the models
// run on given input files).

#include "editing/widgets/editorwindow.h"
#include "runs/studyrun.h"

#include <QList>
#include <functional>

class QComboBox;
class QLineEdit;

namespace quarvo {

class ModelRunWindow : public editing::EditorWindow {
    Q_OBJECT
public:
    explicit ModelRunWindow(AppContext& app, QWidget* parent = nullptr);

private:
    void fillLists();
    void run();

    QComboBox* m_traffic = nullptr;
    QComboBox* m_dispersion = nullptr;
    QList<int> m_trafficIds;    // parallel to the visible lists
    QList<int> m_dispersionIds;
};

class FileLocationsWindow : public editing::EditorWindow {
    Q_OBJECT
public:
    explicit FileLocationsWindow(AppContext& app, QWidget* parent = nullptr);

private:
    QWidget* buildFrame(const QString& caption, ModelKind kind);
    void browse(QLineEdit* box, const char* filter);
    // Runs the model on the frame's files; `then` follows its end (or its refusal).
    void runModel(ModelKind kind, std::function<void()> then = {});
    void setRunning(bool running);
    void applyRunButtons();
    FileLocations shown() const;

    QLineEdit* m_trafficInput = nullptr;
    QLineEdit* m_trafficOutput = nullptr;
    QLineEdit* m_dispersionInput = nullptr;
    QLineEdit* m_dispersionOutput = nullptr;
    QList<QWidget*> m_lockedWhileRunning;
    QList<QPushButton*> m_runButtons; // the two frames' Run buttons
    bool m_running = false;
};

} // namespace quarvo
