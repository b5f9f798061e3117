/*
 * Builds the Traffic Output Management window: three path boxes, two Browse buttons, and a row
 * with Convert, Move, Help and Close. Convert passes the Original File text to startConversion,
 * and Move passes the BIN File and New Location texts to moveBinaryFile; both report through
 * messages, so the window keeps no state beyond its boxes. Browsing for the original also fills
 * BIN File with the proposed binary name, and browsing for a location fills New Location from the
 * directory dialog.
 */
#include "trafficoutputwindow.h"
#include "trafficoutput.h"
#include "app/directorydialog.h"
#include "core/appcontext.h"
#include "core/helptopics.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo::analyses {

TrafficOutputWindow::TrafficOutputWindow(AppContext& app, QWidget* parent)
    : editing::EditorWindow(app, QStringLiteral("frmlu92"), QStringLiteral("Traffic Output Management"), QSize(560, 230),
                            parent)
{
    setDesignedPlace(3400, 4800);
    QLabel* originalLabel = nullptr;
    QLabel* binaryLabel = nullptr;
    QLabel* locationLabel = nullptr;
    m_original = makeBox("Txtoriginal", QStringLiteral("Original File"), &originalLabel);
    m_binary = makeBox("Txtbinfile", QStringLiteral("BIN File"), &binaryLabel);
    m_location = makeBox("txtmovelocation", QStringLiteral("New Location"), &locationLabel);
    // New Location starts at the application's bin folder, trailing slash included.
    m_location->setText(m_app.appFile(QStringLiteral("bin/")));
    auto* browseOriginal = new QPushButton(QStringLiteral("Browse..."));
    browseOriginal->setObjectName(QStringLiteral("CmdTrIBrowse"));
    auto* browseLocation = new QPushButton(QStringLiteral("Browse..."));
    browseLocation->setObjectName(QStringLiteral("Command2"));
    connect(browseOriginal, &QPushButton::clicked, this, [this] { this->browseOriginal(); });
    connect(browseLocation, &QPushButton::clicked, this, [this] { this->browseLocation(); });

    auto* frame = new QGroupBox(QStringLiteral("Traffic Output File Locations"));
    auto* grid = new QGridLayout(frame);
    grid->addWidget(originalLabel, 0, 0);
    grid->addWidget(m_original, 0, 1);
    grid->addWidget(browseOriginal, 0, 2);
    grid->addWidget(binaryLabel, 1, 0);
    grid->addWidget(m_binary, 1, 1);
    grid->addWidget(locationLabel, 2, 0);
    grid->addWidget(m_location, 2, 1);
    grid->addWidget(browseLocation, 2, 2);
    grid->setColumnStretch(1, 1);

    auto* buttons = buildButtonRow({
        {"cmdconvert", QStringLiteral("&Convert to Binary Format"), [this] { startConversion(m_app, m_original->text()); }, {}},
        {"cmdmoveto", QStringLiteral("&Move to New Location"),
         [this] { moveBinaryFile(m_app, m_binary->text(), m_location->text()); }, {}},
        {"cmdhelp", QStringLiteral("&Help"),
         [this] { m_app.ui().showHelpTopic(m_app.helpFolder(), QString::fromLatin1(help::kIntroduction)); }, {}},
        {"CmdClose", QStringLiteral("&Close"), [this] { closeWindow(); }, {}},
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addStretch(1);
    layout->addWidget(buttons);
}

void TrafficOutputWindow::browseOriginal()
{
    // An empty name means the dialog was cancelled, and both boxes keep their text.
    const QString chosen = m_app.ui().chooseOpenFile({QStringLiteral("All Files (*.*)|*")});
    if (chosen.isEmpty())
        return;
    m_original->setText(chosen);
    // BIN File can still be edited afterwards; Move uses whatever the box then holds.
    m_binary->setText(binaryNameFor(chosen));
}

void TrafficOutputWindow::browseLocation()
{
    // The dialog sets m_app.chosenDirectory on Ok; the text is read from there rather than from
    // the dialog.
    DirectoryDialog dialog(m_app, this);
    dialog.exec();
    QString chosen = m_app.chosenDirectory;
    // Empty and one-character values such as "/" are ignored; "/data" is shown as "/data/".
    if (chosen.size() > 1) {
        if (!chosen.endsWith(QLatin1Char('/')))
            chosen += QLatin1Char('/');
        m_location->setText(chosen);
    }
}

} // namespace quarvo::analyses
