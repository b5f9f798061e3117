#include "multisimwindow.h"
#include "analysiswidgets.h"
#include "core/appcontext.h"
#include "core/helptopics.h"
#include "db/scenarioschema.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quarvo::analyses {

namespace {

const char* const kRunCaption = "&Run Simulation";
const char* const kStopCaption = "&Stop";

} // namespace

MultiSimWindow::MultiSimWindow(AppContext& app, std::function<void(const QString&)> openWindow, QWidget* parent)
    : editing::EditorWindow(app, QStringLiteral("frmmultisim"), QStringLiteral("Multiple Hour Simulation"),
                            QSize(560, 600), parent),
      m_openWindow(std::move(openWindow))
{
    setDesignedPlace(1700, 4800);
    m_traffic = makeList("Cbotraffic", QStringLiteral("Traffic Scenario"));
    m_traffic->setEditable(true);
    m_traffic->setInsertPolicy(QComboBox::NoInsert);
    auto* tview = new QPushButton(QStringLiteral("&View"));
    tview->setObjectName(QStringLiteral("cmdTview"));
    tview->setToolTip(QStringLiteral("View selected traffic scenario"));
    connect(tview, &QPushButton::clicked, this, [this] {
        m_app.setCurrentTrafficId(chosenId(m_traffic, m_trafficIds));
        if (m_openWindow)
            m_openWindow(QStringLiteral("frmTraffic"));
    });
    auto* trafficLabel = new QLabel(QStringLiteral("Traffic Scenario"));
    trafficLabel->setBuddy(m_traffic);
    auto* top = new QGridLayout;
    top->addWidget(trafficLabel, 0, 0);
    top->addWidget(m_traffic, 0, 1);
    top->addWidget(tview, 0, 2);
    top->setColumnStretch(1, 1);

    QGroupBox* folderFrame = outputFolderFrame(m_app, this, &m_folder);

    auto* listFrame = new QGroupBox(QStringLiteral("Select Dispersion Scenarios to Run"));
    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("lstmain"));
    m_list->setAccessibleName(QStringLiteral("Dispersion scenarios"));
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Id"), QStringLiteral("Name")});
    m_list->header()->setStretchLastSection(true);
    (new QVBoxLayout(listFrame))->addWidget(m_list);

    QLabel* currentLabel = nullptr;
    QLabel* startLabel = nullptr;
    QLabel* statusLabel = nullptr;
    m_current = makeBox("txtdispmname", QStringLiteral("Dispersion Scenario Under Run"), &currentLabel);
    m_start = makeBox("txtstart", QStringLiteral("Start Time"), &startLabel);
    m_status = makeBox("txtstatus", QStringLiteral("Status"), &statusLabel);
    m_runPanel = new AnalysisRunPanel(m_app);
    auto* progress = new QGridLayout;
    progress->addWidget(currentLabel, 0, 0);
    progress->addWidget(m_current, 0, 1);
    progress->addWidget(startLabel, 1, 0);
    progress->addWidget(m_start, 1, 1);
    progress->addWidget(statusLabel, 2, 0);
    progress->addWidget(m_status, 2, 1);
    progress->setColumnStretch(1, 1);
    for (QLineEdit* box : {m_current, m_start, m_status})
        box->setReadOnly(true);

    auto* buttons = buildButtonRow({
        {"cmdrun", QString::fromLatin1(kRunCaption), [this] { run(); }, {}, QStringLiteral("Runs Multiple hoursimulations"),
         true},
        {"Cmdhelp", QStringLiteral("&Help"),
         [this] { m_app.ui().showHelpTopic(m_app.helpFolder(), QString::fromLatin1(help::kMultipleHour)); }, {},
         QStringLiteral("Opens help file")},
        {"cmdclose", QStringLiteral("&Close"), [this] { closeWindow(); }, {}, QStringLiteral("Closes this window")},
    });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(folderFrame);
    layout->addWidget(listFrame, 1);
    layout->addLayout(progress);
    layout->addWidget(m_runPanel);
    layout->addWidget(buttons);

    fillScenarioList(m_app, db::trafficSchema(), QStringLiteral("Error in loading traffic models"), m_traffic, m_trafficIds);
    m_entries = loadScenarioEntries(m_app); // a read failure leaves the list empty
    for (const ScenarioEntry& entry : m_entries) {
        auto* item = new QTreeWidgetItem(m_list, {QStringLiteral("    %1").arg(entry.dispersionId), entry.name});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    m_start->setText(startTimeText(m_app));
}

void MultiSimWindow::run()
{
    if (m_running) {
        // Stop only gives the pointer back; the simulation goes on (Cancel ends it).
        m_app.ui().setBusy(false);
        return;
    }
    QList<ScenarioEntry> entries = m_entries;
    for (int i = 0; i < entries.size(); ++i)
        entries[i].checked = m_list->topLevelItem(i)->checkState(0) == Qt::Checked;
    auto* simulation = new MultiHourRun(m_app, chosenId(m_traffic, m_trafficIds), entries, m_folder->text(),
                                        m_runPanel->progressIn(m_status, m_current), 1, this);
    // A refused simulation leaves the window as it was.
    connect(simulation, &MultiHourRun::begun, this, [this] {
        m_start->setText(startTimeText(m_app));
        setCommandCaption(QStringLiteral("cmdrun"), QString::fromLatin1(kStopCaption));
        m_running = true;
        m_runPanel->setRunning(true);
    });
    connect(simulation, &MultiHourRun::concluding, this, [this] {
        setCommandCaption(QStringLiteral("cmdrun"), QString::fromLatin1(kRunCaption));
        m_runPanel->setRunning(false);
    });
    connect(simulation, &MultiHourRun::finished, this, [this, simulation] {
        simulation->deleteLater();
        m_running = false;
        applyCommandStates();
        if (m_closeAfterRun)
            closeWindow();
    });
    simulation->start();
}

void MultiSimWindow::closeEvent(QCloseEvent* event)
{
    // The simulation under way writes into this window: it is cancelled, and
    // the window closes once it has ended.
    if (m_running) {
        m_closeAfterRun = true;
        m_app.ui().cancelRun();
        event->ignore();
        return;
    }
    editing::EditorWindow::closeEvent(event);
}

} // namespace quarvo::analyses
