#pragma once
// frmMain: the multiple-document frame that holds every other window.

#include <QMainWindow>

class QLabel;
class QMdiArea;
class QTimer;

namespace quarvo {

struct AppState;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppState& state, QWidget* parent = nullptr);

    QMdiArea* mdiArea() const { return m_mdiArea; }
    void setStatusText(const QString& text);
    QString statusText() const;
    // Brings the frame forward for a second copy that was started.
    void bringToFront();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AppState& m_state;
    QMdiArea* m_mdiArea;
    QLabel* m_statusText;
    QLabel* m_clock;
    QTimer* m_clockTimer;
};

} // namespace quarvo
