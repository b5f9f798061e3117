/*
 * Keeps one shared help window in a guarded pointer that clears when the window is deleted.
 * showTopic creates the window through the caller's show function. When the window already exists,
 * showTopic opens the topic in it and brings its sub-window or top-level window forward. openTopic
 * loads a topic file, or a not-found page when the file is missing.
 */
#include "helpbrowser.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace quarvo {

namespace {
QPointer<HelpBrowser> g_browser;
}

HelpBrowser::HelpBrowser(const QString& helpFolder, QWidget* parent)
    : QWidget(parent), m_helpFolder(helpFolder), m_browser(new QTextBrowser(this))
{
    setWindowTitle(tr("QUARVO Help"));
    // Relative links in topics resolve against the help folder.
    m_browser->setSearchPaths({helpFolder});
    m_browser->setOpenExternalLinks(false);
    m_browser->setAccessibleName(QStringLiteral("Help topic"));

    auto* back = new QPushButton(tr("&Back"), this);
    auto* forward = new QPushButton(tr("&Forward"), this);
    auto* contents = new QPushButton(tr("&Contents"), this);
    back->setAccessibleName(QStringLiteral("Back"));
    forward->setAccessibleName(QStringLiteral("Forward"));
    contents->setAccessibleName(QStringLiteral("Contents"));
    // The buttons stay disabled until the browser reports history in that direction.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(contents, &QPushButton::clicked, this, [this] { openTopic(QStringLiteral("index.htm")); });
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addWidget(contents);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
}

void HelpBrowser::openTopic(const QString& topic)
{
    const QString path = m_helpFolder + QLatin1Char('/') + topic;
    if (!QFileInfo::exists(path)) {
        // Topic and folder are escaped so that their text shows as written, not as markup.
        m_browser->setHtml(tr("<h2>Help topic not found</h2><p>The topic <b>%1</b> is not in the help folder %2.</p>")
                               .arg(topic.toHtmlEscaped(), m_helpFolder.toHtmlEscaped()));
        return;
    }
    m_browser->setSource(QUrl::fromLocalFile(path));
}

QString HelpBrowser::currentTopic() const
{
    // Gives only the file name, e.g. "index.htm" for a topic loaded from the help folder.
    return QFileInfo(m_browser->source().toLocalFile()).fileName();
}

HelpBrowser* HelpBrowser::current()
{
    return g_browser;
}

void HelpBrowser::showTopic(const QString& helpFolder, const QString& topic,
                            const std::function<void(QWidget*)>& show)
{
    if (!g_browser) {
        // The topic is opened before show, so the window appears with its page.
        g_browser = new HelpBrowser(helpFolder);
        g_browser->openTopic(topic);
        show(g_browser);
        return;
    }
    // An existing browser keeps the folder it was made with; only the topic changes.
    g_browser->openTopic(topic);
    // Inside an MDI area the parent is the sub-window frame, which is restored and activated
    // instead of the widget.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(g_browser->parentWidget())) {
        frame->showNormal();
        if (QMdiArea* area = frame->mdiArea())
            area->setActiveSubWindow(frame);
    } else {
        g_browser->showNormal();
        g_browser->raise();
        g_browser->activateWindow();
    }
}

} // namespace quarvo
