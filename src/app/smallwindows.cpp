/*
 * Provides the Getting Started and About child windows and the helpers they share. HelpKeyWindow
 * maps F1 to a help topic and GettingStartedWindow builds on it; both windows set kFixedBorder and
 * a fixed size. makeDefaultAndCancel wires one button so a click, Escape, Return or Enter closes
 * the window through closeHostingWindow.
 */
#include "smallwindows.h"
#include "core/appcontext.h"
#include "core/gettingstarted.h"
#include "core/helptopics.h"
#include "platform/childwindowhost.h"

#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace quarvo {

void closeHostingWindow(QWidget* window)
{
    // When the widget sits in an MDI subwindow the frame is closed, so the whole subwindow goes;
    // otherwise the widget closes itself.
    if (QWidget* frame = window->parentWidget(); frame && frame->inherits("QMdiSubWindow"))
        frame->close();
    else
        window->close();
}

void makeDefaultAndCancel(QWidget* window, QPushButton* button)
{
    button->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, window, [window] { closeHostingWindow(window); });
    // Escape, Return and keypad Enter all click the button.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(key, window);
        // WidgetWithChildrenShortcut fires only while focus is inside this window, so two open
        // windows don't compete for the same keys.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    }
}

HelpKeyWindow::HelpKeyWindow(AppContext& state, const QString& topic, QWidget* parent)
    : QWidget(parent), m_state(state), m_topic(topic)
{
}

void HelpKeyWindow::keyPressEvent(QKeyEvent* event)
{
    // F1 is consumed; other keys go on to QWidget.
    if (event->key() == Qt::Key_F1) {
        m_state.ui().showHelpTopic(m_state.helpFolder(), m_topic);
        return;
    }
    QWidget::keyPressEvent(event);
}

GettingStartedWindow::GettingStartedWindow(AppContext& state, QWidget* parent)
    : HelpKeyWindow(state, QString::fromLatin1(help::kIntroduction), parent), m_text(gettingStartedText())
{
    setObjectName(QStringLiteral("frmreadme"));
    setProperty(kFixedBorder, true);
    setWindowTitle(QStringLiteral("Getting Started"));
    auto* title = new QLabel(QStringLiteral("Getting Started"), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    title->setFont(bold);
    auto* text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("Text1"));
    text->setReadOnly(true);
    // A copy is converted, since replace works in place: CRLF pairs become plain newlines for
    // display while m_text keeps its original endings.
    text->setPlainText(QString(m_text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setAccessibleName(QStringLiteral("Getting Started"));
    title->setBuddy(text);
    auto* ok = new QPushButton(tr("&OK"), this);
    ok->setDefault(true);
    ok->setAccessibleName(QStringLiteral("OK"));
    makeDefaultAndCancel(this, ok);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addLayout(buttons);
    setFixedSize(640, 480);
}

QString GettingStartedWindow::text() const
{
    return m_text;
}

namespace {

// Our own picture: an intersection seen from above with a plume drifting off.
class AboutPicture : public QWidget {
public:
    explicit AboutPicture(QWidget* parent) : QWidget(parent) { setFixedSize(160, 160); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(0x9c, 0xc4, 0x7a));
        // Two 40-pixel roads cross at the centre, from 60 to 100 on each axis; the dashed centre
        // lines at 80 stop 2 pixels short of the roads' crossing square.
        p.fillRect(QRect(60, 0, 40, 160), QColor(0x55, 0x55, 0x55));
        p.fillRect(QRect(0, 60, 160, 40), QColor(0x55, 0x55, 0x55));
        QPen dash(Qt::white, 2, Qt::DashLine);
        p.setPen(dash);
        p.drawLine(80, 0, 80, 58);
        p.drawLine(80, 102, 80, 160);
        p.drawLine(0, 80, 58, 80);
        p.drawLine(102, 80, 160, 80);
        p.setPen(Qt::NoPen);
        // Five puffs, each 12 pixels further right and 7 higher, growing from radii 8x6 to 24x18
        // while alpha falls 140, 118, 96, 74, 52.
        for (int n = 0; n < 5; ++n) {
            p.setBrush(QColor(90, 90, 110, 140 - n * 22));
            p.drawEllipse(QPointF(95 + n * 12, 45 - n * 7), 8 + n * 4, 6 + n * 3);
        }
        p.setBrush(QColor(0xc0, 0x30, 0x30));
        p.drawEllipse(QPointF(128, 128), 6, 6);
    }
};

} // namespace

AboutWindow::AboutWindow(AppContext& state, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setProperty(kFixedBorder, true);
    setWindowTitle(QStringLiteral("About QUARVO"));
    auto* picture = new AboutPicture(this);
    auto* text = new QLabel(QStringLiteral("<b>QUARVO</b><br>Version 1.0<br><br>Carbon monoxide near signalised "
                                           "intersections: traffic, dispersion and emission scenarios."),
                            this);
    text->setWordWrap(true);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    ok->setAccessibleName(QStringLiteral("OK"));
    makeDefaultAndCancel(this, ok);
    auto* info = new QPushButton(tr("&System Info..."), this);
    info->setAccessibleName(QStringLiteral("System Info..."));
    // state is captured by reference, so the AppContext must outlive this window.
    connect(info, &QPushButton::clicked, this, [&state] {
        state.ui().message(QStringLiteral("System Information Is Unavailable At This Time"));
    });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(info);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture, 0, Qt::AlignTop);
    layout->addWidget(text, 1);
    layout->addLayout(buttons);
    setFixedSize(480, 200);
}

} // namespace quarvo
