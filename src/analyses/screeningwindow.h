#pragma once
// frmscreening: the screening analysis window.

#include "screening.h"
#include "analysiswindow.h"

#include <functional>

class QComboBox;
class QLineEdit;

namespace quarvo::analyses {

class ScreeningPlot;

class ScreeningWindow : public AnalysisWindow {
    Q_OBJECT
public:
    // `openWindow` opens a child window of the main window by object name.
    ScreeningWindow(AppContext& app, std::function<void(const QString&)> openWindow, QWidget* parent = nullptr);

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
    QLineEdit* m_maxValue = nullptr;
    QLineEdit* m_maxWind = nullptr;
    ScreeningPlot* m_plot = nullptr;
    ScreeningResult m_result;
};

} // namespace quarvo::analyses
