/*
 * Shows a frameless splash for a given number of milliseconds, then emits finished and closes,
 * which also deletes it. The single-shot timer starts on the first show, not at construction, and
 * the wait cursor is set at the same moment. On timeout the cursor is restored before finished is
 * emitted, so whatever the receiver opens appears without it.
 */
#include "splashwindow.h"

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace quarvo {

SplashWindow::SplashWindow(int milliseconds, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("QUARVO"));
    // close() at timeout frees the widget, so a caller creates it with new and does not delete it.
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral("QWidget#frmSplash { background: #f3f1ea; }"
                                 "QFrame#splashFrame { border: 2px solid #3b5f7a; background: #ffffff; }"));

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("splashFrame"));
    auto* title = new QLabel(QStringLiteral("QUARVO"), frame);
    QFont big = title->font();
    big.setPointSize(36);
    big.setBold(true);
    title->setFont(big);
    title->setStyleSheet(QStringLiteral("color: #3b5f7a;"));
    auto* subtitle = new QLabel(tr("Intersection carbon monoxide model"), frame);
    QFont medium = subtitle->font();
    medium.setPointSize(14);
    subtitle->setFont(medium);
    auto* version = new QLabel(QStringLiteral("Version 1.0"), frame);
    auto* loading = new QLabel(tr("Loading..."), frame);
    for (QLabel* label : {title, subtitle, version, loading})
        label->setAlignment(Qt::AlignCenter);

    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(40, 30, 40, 30);
    inner->addWidget(title);
    inner->addWidget(subtitle);
    inner->addSpacing(16);
    inner->addWidget(version);
    inner->addWidget(loading);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->addWidget(frame);
    setFixedSize(480, 300);

    m_timer->setSingleShot(true);
    // PreciseTimer keeps the delay to the millisecond.
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(milliseconds);
    connect(m_timer, &QTimer::timeout, this, [this] {
        QApplication::restoreOverrideCursor();
        // finished is emitted before close(), so receivers run while the splash still exists.
        emit finished();
        close();
    });
}

void SplashWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A later show event would otherwise restart the timer and push a second override cursor, of
    // which only one would be restored.
    if (!m_timer->isActive()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_timer->start();
    }
}

} // namespace quarvo
