#pragma once
// frmscreening: the screening analysis window.

#include "screening.h"
#include "editing/widgets/editorwindow.h"

#include <functional>

class QComboBox;
class QLineEdit;
namespace quarvo::analyses {
class AnalysisRunPanel;
}

namespace quarvo::analyses {

class ScreeningPlot;

class ScreeningWindow : public editing::EditorWindow {
    Q_OBJECT
public:
    // `openWindow` opens a child window of the main window by object name.
    ScreeningWindow(AppContext& app, std::function<void(const QString&)> openWindow, QWidget* parent = nullptr);

protected:
    bool ownRunUnderWay() const override { return m_running; }
    void closeEvent(QCloseEvent* event) override;

private:
    void run();
    void showResult();
    void savePicture();
    void exportCsv();

    std::function<void(const QString&)> m_openWindow;
    QComboBox* m_traffic = nullptr;
    QComboBox* m_dispersion = nullptr;
    QList<int> m_trafficIds;
    QList<int> m_dispersionIds;
    QLineEdit* m_folder = nullptr;
    QLineEdit* m_current = nullptr;
    QLineEdit* m_start = nullptr;
    QLineEdit* m_status = nullptr;
    QLineEdit* m_maxValue = nullptr;
    QLineEdit* m_maxWind = nullptr;
    ScreeningPlot* m_plot = nullptr;
    ScreeningResult m_result;
    AnalysisRunPanel* m_runPanel = nullptr;
    bool m_running = false;
    bool m_closeAfterRun = false;
};

} // namespace quarvo::analyses
