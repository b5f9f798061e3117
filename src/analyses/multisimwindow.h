#pragma once
// frmmultisim: the multiple hour simulation window.

#include "multihour.h"
#include "editing/widgets/editorwindow.h"

#include <functional>

class QComboBox;
class QLineEdit;
namespace quarvo::analyses {
class AnalysisRunPanel;
}
class QTreeWidget;

namespace quarvo::analyses {

class MultiSimWindow : public editing::EditorWindow {
    Q_OBJECT
public:
    MultiSimWindow(AppContext& app, std::function<void(const QString&)> openWindow, QWidget* parent = nullptr);

protected:
    bool ownRunUnderWay() const override { return m_running; }
    void closeEvent(QCloseEvent* event) override;

private:
    void run();

    std::function<void(const QString&)> m_openWindow;
    QComboBox* m_traffic = nullptr;
    QList<int> m_trafficIds;
    QTreeWidget* m_list = nullptr;
    QList<ScenarioEntry> m_entries;
    QLineEdit* m_folder = nullptr;
    QLineEdit* m_current = nullptr;
    QLineEdit* m_start = nullptr;
    QLineEdit* m_status = nullptr;
    AnalysisRunPanel* m_runPanel = nullptr;
    bool m_running = false;
    bool m_closeAfterRun = false;
};

} // namespace quarvo::analyses
