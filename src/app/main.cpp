// QUARVO: start-up. Only one copy runs; it opens the scenario database in
// the application folder, shows the splash window and then the main window.

#include "core/appcontext.h"
#include "mainwindow.h"
#include "splashwindow.h"
#include "startup.h"
#include "platform/widgetplatform.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMdiArea>
#include <QPointer>
#include <QScreen>

using namespace quarvo;

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QUARVO"));
    QApplication::setOrganizationName(QStringLiteral("QUARVO"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/dist/org.quarvo.Quarvo.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quarvo.Quarvo"));

    // When claim() returns false the process ends at once with exit code 0, before any database
    // work or window.
    SingleInstance instance(singleInstanceKey());
    if (!instance.claim())
        return 0;

    WidgetPlatform platform;
    AppContext state;
    state.appFolder = QDir::cleanPath(QCoreApplication::applicationDirPath());
    state.connectionName = QStringLiteral("quarvo");
    state.platform = &platform;

    // A false result ends start-up with exit code 1, so the splash never appears.
    if (!connectOrReport(state))
        return 1;

    // QPointer turns null once the main window is deleted (it has WA_DeleteOnClose), so the status
    // and running sinks below ignore anything sent after that.
    QPointer<MainWindow> mainWindow;
    // An activation request can arrive during the 2000 ms splash; this flag keeps it so the main
    // window is raised as soon as it exists.
    bool activationPending = false;
    auto* splash = new SplashWindow(2000);
    QObject::connect(splash, &SplashWindow::finished, [&] {
        // mainWindow, state and platform are captured by reference; this holds because they are
        // locals of main that live until exec() returns.
        mainWindow = new MainWindow(state, platform);
        mainWindow->setAttribute(Qt::WA_DeleteOnClose);
        platform.setMdiArea(mainWindow->mdiArea());
        platform.setStatusSink([&mainWindow](const QString& text) {
            if (mainWindow)
                mainWindow->setStatusText(text);
        });
        platform.setRunningSink([&mainWindow](bool running) {
            if (mainWindow)
                mainWindow->setRunCancelVisible(running);
        });
        // Without a window manager a maximised window keeps its default size.
        mainWindow->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        mainWindow->showMaximized();
        // Runs only after the window is shown and sized; it loads the start-up options and may
        // open Getting Started.
        mainWindow->openAfterSplash();
        if (activationPending)
            mainWindow->bringToFront();
    });
    QObject::connect(&instance, &SingleInstance::activationRequested, [&] {
        if (mainWindow)
            mainWindow->bringToFront();
        else
            activationPending = true; // still on the splash window
    });
    // Centres the splash: the screen centre minus the widget's own centre gives its top-left
    // corner.
    splash->move(QGuiApplication::primaryScreen()->availableGeometry().center() - splash->rect().center());
    splash->show();
    // repaint() paints at once, so the splash shows its contents before exec() starts the event
    // loop.
    splash->repaint();
    return application.exec();
}
