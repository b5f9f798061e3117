#pragma once
// frmMain: the multiple-document frame that holds every other window, with
// its menus, toolbar and status bar.

#include <QHash>
#include <QMainWindow>
#include <functional>

class QAction;
class QFrame;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QTimer;

namespace quarvo {

class AppContext;
class ChildWindowHost;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(AppContext& state, ChildWindowHost& host, QWidget* parent = nullptr);

    QMdiArea* mdiArea() const { return m_mdiArea; }
    void setStatusText(const QString& text);
    QString statusText() const;
    void bringToFront();
    // While a run of the model programs lasts, the status bar offers Cancel.
    void setRunCancelVisible(bool visible);

    // The loading steps after the splash: options, Getting Started, status.
    void openAfterSplash();

    // Commands of the menus and the toolbar.
    void openChildWindow(const QString& objectName);
    void printActiveChild();
    void cutCopyPaste(const QString& command);
    void pressToolbarKey(const QString& key);
    void showOptions();
    void chooseDirectory();

    // A child window kind: its object name and how to make it.
    void registerChildWindow(const QString& objectName, std::function<QWidget*()> factory);
    QWidget* childWindow(const QString& objectName) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void rebuildWindowMenu();
    void tile(Qt::Orientation orientation);
    QAction* addCommand(QMenu* menu, const QString& caption, const QString& objectName, std::function<void()> act,
                        const QKeySequence& shortcut = {});

    AppContext& m_state;
    bool m_runActive = false;
    bool m_exitAfterRun = false;
    ChildWindowHost& m_host;
    QMdiArea* m_mdiArea;
    QFrame* m_separatorStrip;
    QLabel* m_statusText;
    QLabel* m_clock;
    QPushButton* m_cancelRun;
    QTimer* m_clockTimer;
    QMenu* m_windowMenu = nullptr;
    QHash<QString, std::function<QWidget*()>> m_factories;
};

} // namespace quarvo
