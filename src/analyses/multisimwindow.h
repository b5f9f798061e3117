/*
 * Declares the window that gathers a traffic scenario, an output folder and checked dispersion
 * scenarios, and starts a multiple hour simulation from them.
 */
#pragma once
// frmmultisim: the multiple hour simulation window.

#include "multihour.h"
#include "analysiswindow.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QTreeWidget;

namespace quarvo::analyses {

class MultiSimWindow : public AnalysisWindow {
    Q_OBJECT
public:
    MultiSimWindow(AppContext& app, std::function<void(const QString&)> openWindow, QWidget* parent = nullptr);

private:
    void run();

    std::function<void(const QString&)> m_openWindow;
    QComboBox* m_traffic = nullptr;
    QList<int> m_trafficIds;
    QTreeWidget* m_list = nullptr;
    QList<ScenarioEntry> m_entries;
    QLineEdit* m_folder = nullptr;
};

} // namespace quarvo::analyses
