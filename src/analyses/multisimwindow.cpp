/*
 * Builds the multiple hour simulation window: a traffic scenario box with a View button, the
 * output folder frame, a checkable list of dispersion scenarios, progress rows and a row of
 * buttons. The tree rows are made from m_entries in the same order, so row i always stands for
 * entry i. run() copies the rows' check marks onto a copy of the entries and gives them, with the
 * chosen traffic id and folder, to a MultiHourRun using one job. Its begun, concluding and
 * finished signals drive the window's analysis hooks.
 */
#include "multisimwindow.h"
#include "analysiswidgets.h"
#include "core/appcontext.h"
#include "core/helptopics.h"
#include "db/scenarioschema.h"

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

// Passed both to the base window and to the Run button, so the two carry the same text.
const char* const kRunCaption = "&Run Simulation";

} // namespace

MultiSimWindow::MultiSimWindow(AppContext& app, std::function<void(const QString&)> openWindow, QWidget* parent)
    : AnalysisWindow(app, QStringLiteral("frmmultisim"), QStringLiteral("Multiple Hour Simulation"), QSize(560, 600),
                     kRunCaption, parent),
      m_openWindow(std::move(openWindow))
{
    setDesignedPlace(1700, 4800);
    m_traffic = makeList("Cbotraffic", QStringLiteral("Traffic Scenario"));
    // The box is editable, but with NoInsert typed text is never added as a new item.
    m_traffic->setEditable(true);
    m_traffic->setInsertPolicy(QComboBox::NoInsert);
    auto* tview = new QPushButton(QStringLiteral("&View"));
    tview->setObjectName(QStringLiteral("cmdTview"));
    tview->setToolTip(QStringLiteral("View selected traffic scenario"));
    // The chosen traffic id becomes the application's current one before the traffic window is
    // asked for. Without an openWindow callback, only the id changes.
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

    QLayout* progressRows = buildProgress(QStringLiteral("Dispersion Scenario Under Run"));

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
    layout->addLayout(progressRows);
    layout->addWidget(buttons);

    fillScenarioList(m_app, db::trafficSchema(), QStringLiteral("Error in loading traffic models"), m_traffic, m_trafficIds);
    m_entries = loadScenarioEntries(m_app); // a read failure leaves the list empty
    for (const ScenarioEntry& entry : m_entries) {
        // The id is shown after four blanks. Only column 0 carries the check box, and run() reads
        // it from there.
        auto* item = new QTreeWidgetItem(m_list, {QStringLiteral("    %1").arg(entry.dispersionId), entry.name});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
}

// When stopClicked() returns true, the click ends here. The rows are read by index against
// m_entries, which relies on the tree never being sorted or changed after construction.
void MultiSimWindow::run()
{
    if (stopClicked())
        return;
    QList<ScenarioEntry> entries = m_entries;
    for (int i = 0; i < entries.size(); ++i)
        entries[i].checked = m_list->topLevelItem(i)->checkState(0) == Qt::Checked;
    // The window is the parent. The object is freed with deleteLater because finished() is emitted
    // from inside its own methods, and deleting it at once would destroy it mid-call.
    auto* simulation = new MultiHourRun(m_app, chosenId(m_traffic, m_trafficIds), entries, m_folder->text(), progress(), 1,
                                        this);
    // A refused simulation leaves the window as it was.
    connect(simulation, &MultiHourRun::begun, this, [this] { analysisBegun(); });
    connect(simulation, &MultiHourRun::concluding, this, [this] { analysisConcluding(); });
    connect(simulation, &MultiHourRun::finished, this, [this, simulation] {
        simulation->deleteLater();
        analysisFinished();
    });
    simulation->start();
}

} // namespace quarvo::analyses
