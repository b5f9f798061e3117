/*
 * Builds the two fixed progress windows shown during a model run. Each has a boxed label in large
 * text, a Cancel button that asks the platform to cancel its run, and a single-shot timer that
 * closes the window, or the frame holding it. The two factories differ only in object name, label
 * text and timer length. The window they return is created with no parent widget.
 */
#include "progresswindow.h"
#include "platform/childwindowhost.h"
#include "platform/platform.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace quarvo {

RunProgressWindow* RunProgressWindow::forTraffic(Platform& platform)
{
    // 40000 ms: the window closes itself after 40 seconds, whether or not the programs have ended.
    return new RunProgressWindow(QStringLiteral("frmtrafficrun"), QStringLiteral("          Running Traffic ....."),
                                 40000, platform);
}

RunProgressWindow* RunProgressWindow::forDispersion(Platform& platform)
{
    return new RunProgressWindow(QStringLiteral("frmdispersecrun"), QStringLiteral("       Running Dispersion....."),
                                 50000, platform);
}

RunProgressWindow::RunProgressWindow(const QString& objectName, const QString& text, int milliseconds,
                                     Platform& platform)
    : m_text(text), m_timer(new QTimer(this))
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Run"));
    setProperty(kFixedBorder, true);

    auto* label = new QLabel(text, this);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    QFont font = label->font();
    font.setPointSize(18);
    label->setFont(font);
    label->setAccessibleName(QStringLiteral("Run progress"));
    label->setMargin(12);

    auto* cancel = new QPushButton(tr("&Cancel"), this);
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    cancel->setToolTip(tr("End the running model programs"));
    // The lambda keeps a reference to platform, so the platform must outlive the window.
    connect(cancel, &QPushButton::clicked, this, [&platform] { platform.cancelRun(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(buttons);

    m_timer->setSingleShot(true);
    m_timer->setInterval(milliseconds);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // When the window sits inside a parent widget, that parent is closed instead of the window
        // alone.
        if (QWidget* frame = parentWidget())
            frame->close();
        else
            close();
    });
    m_timer->start();
}

QString RunProgressWindow::labelText() const
{
    return m_text;
}

int RunProgressWindow::timerInterval() const
{
    return m_timer->interval();
}

} // namespace quarvo
