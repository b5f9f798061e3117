/*
 * Builds the screening analysis window: two scenario lists with View buttons, an output folder,
 * progress rows, the maximum boxes, the polar plot with its save and export buttons, and the run,
 * help and close row. Each Run click creates a ScreeningRun owned by the window and follows its
 * signals: begun clears the earlier figures and disables saving, concluding and finished pass to
 * the base window's handlers, and finished copies a non-refused result into m_result. showResult,
 * savePicture and exportCsv all read that stored result, so a refused analysis leaves the earlier
 * one on show.
 */
#include "screeningwindow.h"
#include "analysiswidgets.h"
#include "screeningplot.h"
#include "core/appcontext.h"
#include "core/helptopics.h"
#include "db/scenarioschema.h"
#include "runs/textfile.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo::analyses {

namespace {

// The same caption is handed to the base window and to the run entry of the button row.
const char* const kRunCaption = "&Run Screening";

// The button is created without a parent; the layout it is added to gives it one.
QPushButton* plainButton(const char* objectName, const QString& caption, const QString& toolTip)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setToolTip(toolTip);
    return button;
}

} // namespace

ScreeningWindow::ScreeningWindow(AppContext& app, std::function<void(const QString&)> openWindow, QWidget* parent)
    : AnalysisWindow(app, QStringLiteral("frmscreening"), QStringLiteral("Screening Analysis"), QSize(600, 690),
                     kRunCaption, parent),
      m_openWindow(std::move(openWindow))
{
    setDesignedPlace(1700, 4800);
    m_traffic = makeList("Cbotraffic", QStringLiteral("Traffic Scenario"));
    m_dispersion = makeList("Cbodispersion", QStringLiteral("Dispersion Scenario"));
    // Both lists accept typed text for choosing an item, but NoInsert keeps typed text from ever
    // becoming a new item.
    for (QComboBox* list : {m_traffic, m_dispersion}) {
        list->setEditable(true);
        list->setInsertPolicy(QComboBox::NoInsert);
    }
    auto* tview = plainButton("cmdTview", QStringLiteral("&View"), QStringLiteral("View selected Traffic scenario"));
    auto* dview = plainButton("cmdDview", QStringLiteral("Vie&w"), QStringLiteral("View selected Disperse scenario"));
    // The chosen scenario becomes the current one before the main window is asked to open its
    // editor; without an openWindow callback only the current id changes.
    connect(tview, &QPushButton::clicked, this, [this] {
        m_app.setCurrentTrafficId(chosenId(m_traffic, m_trafficIds));
        if (m_openWindow)
            m_openWindow(QStringLiteral("frmTraffic"));
    });
    connect(dview, &QPushButton::clicked, this, [this] {
        m_app.setCurrentDispersionId(chosenId(m_dispersion, m_dispersionIds));
        if (m_openWindow)
            m_openWindow(QStringLiteral("frmDispersion"));
    });

    auto* scenarios = new QGridLayout;
    const auto label = [](const QString& caption, QWidget* buddy) {
        auto* l = new QLabel(caption);
        l->setBuddy(buddy);
        return l;
    };
    scenarios->addWidget(label(QStringLiteral("Traffic Scenario"), m_traffic), 0, 0);
    scenarios->addWidget(m_traffic, 0, 1);
    scenarios->addWidget(tview, 0, 2);
    scenarios->addWidget(label(QStringLiteral("Dispersion Scenario"), m_dispersion), 1, 0);
    scenarios->addWidget(m_dispersion, 1, 1);
    scenarios->addWidget(dview, 1, 2);
    scenarios->setColumnStretch(1, 1);

    // outputFolderFrame sets m_folder to the line edit whose text run() passes as the output
    // folder.
    QGroupBox* folderFrame = outputFolderFrame(m_app, this, &m_folder);

    QLayout* progressRows = buildProgress(QStringLiteral("Current Wind Direction under Run"));

    auto* results = new QGroupBox(QStringLiteral("Maximum Concentrations"));
    QLabel* maxLabel = nullptr;
    QLabel* windLabel = nullptr;
    m_maxValue = makeBox("Txtmaxvalue", QStringLiteral("Maximum Conc."), &maxLabel);
    m_maxWind = makeBox("txtmaxwind", QStringLiteral("At Wind Direction"), &windLabel);
    auto* resultRow = new QHBoxLayout(results);
    resultRow->addWidget(maxLabel);
    resultRow->addWidget(m_maxValue, 1);
    resultRow->addWidget(windLabel);
    resultRow->addWidget(m_maxWind, 1);
    // Read-only, because the two boxes only show what the last result held.
    for (QLineEdit* box : {m_maxValue, m_maxWind})
        box->setReadOnly(true);

    m_plot = new ScreeningPlot;
    auto* savePicture = plainButton("cmdsavepicture", QStringLiteral("Save Picture..."),
                                    QStringLiteral("Saves the picture as a PNG file"));
    auto* exportCsv = plainButton("cmdexportcsv", QStringLiteral("Export CSV..."),
                                  QStringLiteral("Saves the concentration of every wind direction as CSV"));
    connect(savePicture, &QPushButton::clicked, this, [this] { this->savePicture(); });
    connect(exportCsv, &QPushButton::clicked, this, [this] { this->exportCsv(); });
    auto* pictureButtons = new QVBoxLayout;
    pictureButtons->addWidget(savePicture);
    pictureButtons->addWidget(exportCsv);
    pictureButtons->addStretch(1);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(m_plot, 1);
    pictureRow->addLayout(pictureButtons);

    auto* buttons = buildButtonRow({
        {"cmdrun", QString::fromLatin1(kRunCaption), [this] { run(); }, {}, QStringLiteral("Runs Screening scenarios"),
         true},
        {"Cmdhelp", QStringLiteral("&Help"),
         [this] { m_app.ui().showHelpTopic(m_app.helpFolder(), QString::fromLatin1(help::kScreening)); }, {},
         QStringLiteral("Opens help file")},
        {"cmdclose", QStringLiteral("&Close"), [this] { closeWindow(); }, {}, QStringLiteral("Closes this window")},
    });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(scenarios);
    layout->addWidget(folderFrame);
    layout->addLayout(progressRows);
    layout->addWidget(results);
    layout->addLayout(pictureRow, 1);
    layout->addWidget(buttons);

    // Each list is filled together with its id list, which chosenId later takes with the list to
    // give the scenario id passed to the run.
    fillScenarioList(m_app, db::trafficSchema(), QStringLiteral("Error in loading traffic models"), m_traffic, m_trafficIds);
    fillScenarioList(m_app, db::dispersionSchema(), QStringLiteral("Error in loading dispersion models"), m_dispersion,
                     m_dispersionIds);
    // Saving and export stay off until a result with at least one run has been shown.
    savePicture->setEnabled(false);
    exportCsv->setEnabled(false);
}

void ScreeningWindow::run()
{
    // When stopClicked() returns true this click creates no new analysis.
    if (stopClicked())
        return;
    // A jobs count of 1 runs one dispersion run at a time; the window is the parent, and the
    // finished handler schedules deletion.
    auto* analysis = new ScreeningRun(m_app, chosenId(m_traffic, m_trafficIds), chosenId(m_dispersion, m_dispersionIds),
                                      m_folder->text(), progress(), 1, this);
    // A refused analysis leaves the window as it was.
    connect(analysis, &ScreeningRun::begun, this, [this] {
        m_maxValue->clear();
        m_maxWind->clear();
        analysisBegun();
        // The buttons are found by object name because they are not kept as members, so these
        // names must match those given in the constructor.
        findChild<QPushButton*>(QStringLiteral("cmdsavepicture"))->setEnabled(false);
        findChild<QPushButton*>(QStringLiteral("cmdexportcsv"))->setEnabled(false);
    });
    connect(analysis, &ScreeningRun::concluding, this, [this] { analysisConcluding(); });
    connect(analysis, &ScreeningRun::finished, this, [this, analysis] {
        // deleteLater defers deletion until control returns to the event loop, so result() can
        // still be read in the lines below.
        analysis->deleteLater();
        // A refused result is not copied, so the earlier figures, plot and export table stay as
        // they were.
        if (!analysis->result().refused) {
            m_result = analysis->result();
            showResult();
        }
        analysisFinished();
    });
    analysis->start();
}

void ScreeningWindow::showResult()
{
    // Values are listed in run order, which the plot reads as 0, 10, 20 degrees and so on; an
    // incomplete result gives fewer.
    QList<std::optional<double>> values;
    for (const DirectionRun& run : m_result.runs)
        values << run.highest;
    // Without a maximum the boxes stay as begun left them, cleared, and the plot marks no spoke.
    if (m_result.maximum) {
        m_maxValue->setText(shortestText(*m_result.maximum));
        // shortestText writes the direction without decimals, so 250 degrees shows as 250.
        m_maxWind->setText(shortestText(m_result.maximumDirection));
        m_plot->setValues(values, m_result.maximumDirection);
    } else {
        m_plot->setValues(values, std::nullopt);
    }
    // Any run at all enables saving, even for a cancelled or failed result and even when no run
    // showed a concentration.
    const bool any = !m_result.runs.isEmpty();
    findChild<QPushButton*>(QStringLiteral("cmdsavepicture"))->setEnabled(any);
    findChild<QPushButton*>(QStringLiteral("cmdexportcsv"))->setEnabled(any);
}

void ScreeningWindow::savePicture()
{
    // An empty path means the save dialog was cancelled.
    const QString path = m_app.ui().chooseSaveFile({QStringLiteral("PNG Pictures (*.png)|*.png")});
    if (path.isEmpty())
        return;
    // The picture is drawn afresh at the widget's current size, never smaller than 220 by 220.
    if (!m_plot->picture().save(path, "PNG"))
        m_app.ui().message(QStringLiteral("The picture cannot be saved to %1.").arg(path));
}

void ScreeningWindow::exportCsv()
{
    const QString path = m_app.ui().chooseSaveFile({QStringLiteral("CSV Files (*.csv)|*.csv")});
    if (path.isEmpty())
        return;
    QString error;
    // The table comes from m_result, the last result that was shown.
    if (!textfile::writeLines(path, screeningCsv(m_result), &error))
        m_app.ui().message(QStringLiteral("The table cannot be saved to %1: %2").arg(path, error));
}

} // namespace quarvo::analyses
