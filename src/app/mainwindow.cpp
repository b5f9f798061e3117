#include "mainwindow.h"
#include "appstate.h"
#include "runs/settingsrecord.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QSettings>
#include <QStatusBar>
#include <QTime>
#include <QTimer>

namespace quarvo {

MainWindow::MainWindow(AppState& state, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_mdiArea(new QMdiArea(this)), m_statusText(new QLabel(this)),
      m_clock(new QLabel(this)), m_clockTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("QUARVO"));
    m_mdiArea->setObjectName(QStringLiteral("MDIForm"));
    m_mdiArea->setBackground(QColor(0x80, 0x80, 0x80));
    setCentralWidget(m_mdiArea);

    statusBar()->setObjectName(QStringLiteral("sbStatusBar"));
    m_statusText->setAccessibleName(QStringLiteral("Status"));
    m_clock->setAccessibleName(QStringLiteral("Time"));
    statusBar()->addWidget(m_statusText, 1);
    statusBar()->addPermanentWidget(m_clock);
    auto tick = [this] { m_clock->setText(m_state.ui().now().time().toString(QStringLiteral("h:mm AP"))); };
    tick();
    connect(m_clockTimer, &QTimer::timeout, this, tick);
    m_clockTimer->start(1000);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    settings::loadStartupOptions(m_state);
    setStatusText(QStringLiteral("QUARVO Version 1.0"));
    QApplication::restoreOverrideCursor();
}

void MainWindow::setStatusText(const QString& text)
{
    m_statusText->setText(text);
}

QString MainWindow::statusText() const
{
    return m_statusText->text();
}

void MainWindow::bringToFront()
{
    if (isMinimized())
        showMaximized();
    raise();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    m_mdiArea->closeAllSubWindows();
    if (!m_mdiArea->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    QSettings settings(QStringLiteral("QUARVO"), QStringLiteral("QUARVO"));
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QStringLiteral("running"), QStringLiteral("0"));
    settings.endGroup();
    event->accept();
}

} // namespace quarvo
