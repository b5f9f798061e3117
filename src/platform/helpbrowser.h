#pragma once
// The help browser: the HTML topics of the help folder, with back, forward
// and contents.

#include <QWidget>
#include <functional>

class QTextBrowser;

namespace quarvo {

class HelpBrowser : public QWidget {
    Q_OBJECT
public:
    HelpBrowser(const QString& helpFolder, QWidget* parent = nullptr);
    void openTopic(const QString& topic);
    QString currentTopic() const;
    QSize sizeHint() const override { return {720, 560}; }

    // Opens the topic in the one help browser, creating it with `show` when
    // none is open.
    // The one help window, when it is open.
    static HelpBrowser* current();
    static void showTopic(const QString& helpFolder, const QString& topic,
                          const std::function<void(QWidget*)>& show);

private:
    QString m_helpFolder;
    QTextBrowser* m_browser;
};

} // namespace quarvo
