// The dispersion editor's controls: the input frame, the five tabs with their
// frames, boxes and grids, and the button row.

#include "dispersionwindow.h"
#include "core/appcontext.h"
#include "editing/widgets/gridview.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quarvo {

using dispersion::ChildTable;

namespace {

// 10065 x 7200 twips.
constexpr QSize kWindowSize(671, 480);

// Date picker with a calendar popup and a month/day/year display.
QDateEdit* datePicker(const char* objectName, const QString& caption)
{
    auto* picker = new QDateEdit;
    picker->setObjectName(QString::fromLatin1(objectName));
    picker->setAccessibleName(caption);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    return picker;
}

// The buddy lets the label's mnemonic move focus to its control.
QLabel* labelFor(const QString& caption, QWidget* buddy)
{
    auto* label = new QLabel(caption);
    label->setBuddy(buddy);
    return label;
}

// Bold group box. Children would inherit the bold font, so every builder calls plainContents once
// the frame's contents are added.
QGroupBox* frame(const char* objectName, const QString& caption)
{
    auto* box = new QGroupBox(caption);
    box->setObjectName(QString::fromLatin1(objectName));
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    return box;
}

// The frame's own caption is bold; what it holds keeps the window's font.
void plainContents(QGroupBox* box)
{
    // Only direct children are reset; deeper widgets inherit from them. Nested group boxes are
    // skipped so their own captions stay bold.
    for (QWidget* child : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QGroupBox*>(child))
            continue;
        QFont font = child->font();
        font.setBold(false);
        child->setFont(font);
    }
}

} // namespace

// The page order fixes the tab indexes used elsewhere: Main is 0, Receptor Data is 4, and
// helpContext has one entry for each of the five.
void DispersionWindow::buildWindow()
{
    m_tabs = makeTabs({{QStringLiteral("1. Main"), buildMainTab()},
                       {QStringLiteral("2. Link Data"), buildGridTab(QStringLiteral("Link Data"), ChildTable::Links)},
                       {QStringLiteral("3. Met Data"), buildGridTab(QStringLiteral("Met Details"), ChildTable::Met)},
                       {QStringLiteral("4.  Lane/Signal Data"), buildLaneSignalTab()},
                       {QStringLiteral("5.Receptor Data"),
                        buildGridTab(QStringLiteral("Receptor Data"), ChildTable::Receptors)}});
    // onTabChanged reads this box to arm View Output on the Main tab.
    m_runFileBox = makeRunFileBox();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(buildInputFrame());
    // Only the tabs take the window's spare height.
    layout->addWidget(m_tabs, 1);
    layout->addWidget(buildCommandRow());
}

// Static, because the constructor calls it in the base-class initializer, before any member
// exists.
QSize DispersionWindow::windowSize()
{
    return kWindowSize;
}

QGroupBox* DispersionWindow::buildInputFrame()
{
    QGroupBox* box = frame("Frame1", QStringLiteral("Select Input Type"));
    m_records = makeList("Cbodispersion", QStringLiteral("Record Name"));
    m_records->setAccessibleDescription(QStringLiteral("The dispersion scenario shown"));
    m_records->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    // Starts with the path to quarvo.dat from the app folder, and is disabled until
    // applyControlStates enables it in new-scenario mode.
    m_inputFileBox = new QLineEdit(m_app.appFile(QStringLiteral("quarvo.dat")));
    m_inputFileBox->setObjectName(QStringLiteral("txtdisfile"));
    m_inputFileBox->setAccessibleName(QStringLiteral("Or"));
    m_inputFileBox->setAccessibleDescription(QStringLiteral("The dispersion input file that Get From File reads"));
    m_inputFileBox->setEnabled(false);
    m_browse = new QPushButton(QStringLiteral("&Browse..."));
    m_browse->setObjectName(QStringLiteral("cmdbrowse"));
    m_browse->setAccessibleName(QStringLiteral("Browse..."));
    m_browse->setToolTip(QStringLiteral("Select file to be ppopulated"));
    // Keeps Enter in a box from pressing Browse.
    m_browse->setAutoDefault(false);
    m_browse->setEnabled(false);
    connect(m_browse, &QPushButton::clicked, this, &DispersionWindow::browse);

    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(6, 2, 6, 4);
    row->addWidget(labelFor(QStringLiteral("Record Name"), m_records));
    row->addWidget(m_records, 2);
    row->addSpacing(8);
    row->addWidget(labelFor(QStringLiteral("Or"), m_inputFileBox));
    row->addWidget(m_inputFileBox, 3);
    row->addWidget(m_browse);
    plainContents(box);
    return box;
}

QWidget* DispersionWindow::buildCommandRow()
{
    // Each command with the rule that enables it; the captions that change
    // with the tab and the mode are set by applyControlStates.
    const auto idle = [this] { return !m_modelRunning; };
    const auto firstTab = [this] { return m_currentTab == 0; };
    const auto newMode = [this] { return m_state.newScenarioMode; };
    // Main tab, not entering a new scenario, and no run going: the state most commands need.
    const auto browsingFirstTab = [=] { return firstTab() && !newMode() && idle(); };
    QWidget* row = buildButtonRow({
        {"CmdGenInput", QStringLiteral("Get From File"), [this] { getFromFile(); },
         [=, this] { return newMode() && !m_state.mainBoxesLocked && idle(); },
         QStringLiteral("Populate disperse data from file")},
        {"Cmdwrtiefile", QStringLiteral("&Write to File..."), [this] { writeToFile(); }, browsingFirstTab, {}},
        {"cmdrun", QStringLiteral("&Run"), [this] { run(); }, browsingFirstTab,
         QStringLiteral("Run selected disperse scenario"), true},
        {"cmdgraphics", QStringLiteral("&View Output"), [this] { viewOutputOrGraphics(); },
         [=, this] {
             // Matches viewOutputOrGraphics. On the Main tab the button needs an armed run file;
             // on the receptor tab it only needs no run; on any other tab it stays disabled.
             return idle() && (firstTab() ? m_viewOutputArmed : m_currentTab == int(DispersionTab::Receptors));
         },
         QStringLiteral("View created output file")},
        {"cmdins1", QStringLiteral("&New"), [this] { newScenario(); }, browsingFirstTab, {}},
        {"cmdsave1", QStringLiteral("&Save"), [this] { save(); }, idle, {}},
        {"cmdsave2", QStringLiteral("Save &As"), [this] { saveAs(); }, browsingFirstTab,
         QStringLiteral("Save the current selection with a new name")},
        {"cmddelete1", QStringLiteral("&Delete"), [this] { deleteOrCancel(); }, [=] { return firstTab() && idle(); }, {}},
        {"CmdHelp", QStringLiteral("&Help"), [this] { showHelp(); }, idle, {}},
        {"CmdClose", QStringLiteral("&Close"), [this] { closeWindow(); }, {}, {}},
    });
    // Ten buttons share the window's width: narrow padding keeps every caption whole.
    row->layout()->setSpacing(2);
    // Padding of 3px vertical and 1px horizontal.
    row->setStyleSheet(QStringLiteral("QPushButton { padding: 3px 1px; }"));
    for (QPushButton* b : row->findChildren<QPushButton*>())
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text().remove(QLatin1Char('&'))) + 8);
    return row;
}

QLineEdit* DispersionWindow::addBox(DispersionField field, const char* objectName, const QString& caption,
                                    QLabel** label)
{
    // Creates the box and, through label, its caption label.
    QLineEdit* box = makeBox(objectName, caption, label);
    // Only fields bound here reach m_state.boxes through the binder.
    m_binder->bind(field, box);
    return box;
}

QWidget* DispersionWindow::buildMainTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    QGroupBox* general = frame("Frame2", QStringLiteral("General"));
    auto* grid = new QGridLayout(general);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    // Filled by each addBox call and reused for the next row.
    QLabel* label = nullptr;

    // Read-only text that showState fills from lastTrafficRunName.
    m_lastTrafficRun = new QLabel;
    m_lastTrafficRun->setObjectName(QStringLiteral("trafficmodelname"));
    m_lastTrafficRun->setAccessibleName(QStringLiteral("Last Traffic Run"));
    grid->addWidget(new QLabel(QStringLiteral("Last Traffic Run")), 0, 0);
    grid->addWidget(m_lastTrafficRun, 0, 1, 1, 3);

    QLineEdit* box = addBox(DispersionField::RecordName, "txtmodelname", QStringLiteral("Record Name"), &label);
    grid->addWidget(label, 1, 0);
    grid->addWidget(box, 1, 1, 1, 3);
    box = addBox(DispersionField::Title, "Txttitle", QStringLiteral("Title"), &label);
    grid->addWidget(label, 1, 4);
    grid->addWidget(box, 1, 5);

    box = addBox(DispersionField::Lu92File, "txtlu92file", QStringLiteral("Traffic Output File"), &label);
    box->setMinimumWidth(80);
    grid->addWidget(label, 2, 0);
    grid->addWidget(box, 2, 1);
    m_dateEntered = datePicker("dtpenter", QStringLiteral("Date Entered"));
    grid->addWidget(labelFor(QStringLiteral("Date Entered"), m_dateEntered), 2, 2);
    grid->addWidget(m_dateEntered, 2, 3);
    m_dateModified = datePicker("Dtpmod", QStringLiteral("Date Modified"));
    grid->addWidget(labelFor(QStringLiteral("Date Modified"), m_dateModified), 2, 4);
    grid->addWidget(m_dateModified, 2, 5);

    grid->addWidget(buildEmissionFrame(), 3, 0, 1, 6);

    // The numbers of the scenario, three to a row.
    const struct {
        DispersionField field;
        const char* objectName;
        const char* caption;
    } numbers[] = {
        {DispersionField::TimesRead, "Txttimesread", "Time Periods to Read"},
        {DispersionField::Receptors, "txtreceptors", "No. of Receptors"},
        {DispersionField::LaneWidth, "txtlanewidth", "Lane Width"},
        {DispersionField::AverageBreak, "txtavgbreak", "Time Periods to Average"},
        {DispersionField::ApproachCount, "txtnoapp", "No of Approaches"},
        {DispersionField::LinkCount, "txtnolnk", "No. of Links"},
        {DispersionField::TimeBlocks, "txtavg15", "15 Min. Time Blocks"},
        {DispersionField::TimeStep, "txttimestep", "Time Step"},
        {DispersionField::PhaseCount, "txtnosigph", "No. of Signal Phases"},
        {DispersionField::MetHeight, "txtmetht", "Ht. of Met. Readings"},
        {DispersionField::StartTime, "txtlinkstarttime", "Start Time"},
    };
    int n = 0;
    for (const auto& number : numbers) {
        box = addBox(number.field, number.objectName, QString::fromLatin1(number.caption), &label);
        box->setMinimumWidth(40);
        // Fixes each label's width at its own size hint, so a narrow window does not cut off
        // captions.
        label->setMinimumWidth(label->sizeHint().width());
        // Three pairs to a row, starting at row 4. For example n = 4 (ApproachCount) lands on row
        // 5, with its label in column 2 and its box in column 3; the last entry, n = 10, lands on
        // row 7, column 0.
        grid->addWidget(label, 4 + n / 3, 2 * (n % 3));
        grid->addWidget(box, 4 + n / 3, 2 * (n % 3) + 1);
        ++n;
    }
    // Only the box columns stretch; the label columns stay at their label widths.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    plainContents(general);
    layout->addWidget(general);

    QGroupBox* deposition = frame("Frame3", QStringLiteral("Deposition Data"));
    auto* depositionGrid = new QGridLayout(deposition);
    depositionGrid->setContentsMargins(6, 2, 6, 4);
    depositionGrid->setVerticalSpacing(3);
    const struct {
        DispersionField field;
        const char* objectName;
        const char* caption;
        bool hidden;
    } depositionBoxes[] = {
        {DispersionField::SurfaceRoughness, "txtsurrough", "Surface Roughness", false},
        {DispersionField::SettlingVelocity, "txtsetvel", "Settling Velocity", false},
        {DispersionField::DepositionVelocity, "txtdespvel", "Deposition Velocity", false},
        {DispersionField::Altitude, "txtaltitude", "Altitude", false},
        {DispersionField::MixingHeight, "txtmixing", "Mixing Height", true},
        {DispersionField::AmbientConc, "txtambconc", "Ambient Conc.", true},
        {DispersionField::InputFile, "Txtinput", "Input File", true},
        {DispersionField::OutputFile, "Txtoutput", "Output File", true},
    };
    // Four pairs to a row here. The hidden entries are 4 to 7, which fill all of row 1, so only
    // row 0 shows; the hidden boxes are still bound and keep their fields in the state.
    n = 0;
    for (const auto& d : depositionBoxes) {
        box = addBox(d.field, d.objectName, QString::fromLatin1(d.caption), &label);
        depositionGrid->addWidget(label, n / 4, 2 * (n % 4));
        depositionGrid->addWidget(box, n / 4, 2 * (n % 4) + 1);
        if (d.hidden) {
            label->hide();
            box->hide();
        }
        ++n;
    }
    plainContents(deposition);
    layout->addWidget(deposition);
    layout->addStretch(1);
    return page;
}

QGroupBox* DispersionWindow::buildEmissionFrame()
{
    QGroupBox* box = frame("Frame4", QStringLiteral("Select Emission Type"));
    m_emissions = makeList("Cboemission", QStringLiteral("Emission Type"));
    m_emissions->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QLabel* label = nullptr;
    // The emission file box is bound like the others, but isReadOnly keeps it disabled.
    QLineEdit* file = addBox(DispersionField::EmissionFile, "txtemfile", QStringLiteral("Em Factor File"), &label);
    m_mobile5 = new QRadioButton(QStringLiteral("Mobile5"));
    m_mobile5->setObjectName(QStringLiteral("Option1"));
    // A default only; showBoxes checks the button that matches m_state.mobile6.
    m_mobile5->setChecked(true);
    m_mobile6 = new QRadioButton(QStringLiteral("Mobile6"));
    m_mobile6->setObjectName(QStringLiteral("Option2"));
    m_customize = new QPushButton(QStringLiteral("&Customize"));
    m_customize->setObjectName(QStringLiteral("cmdedit"));
    m_customize->setAccessibleName(QStringLiteral("Customize"));
    m_customize->setToolTip(QStringLiteral("Open Emission scenario"));
    m_customize->setAutoDefault(false);
    connect(m_customize, &QPushButton::clicked, this, &DispersionWindow::customize);

    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(6, 2, 6, 4);
    row->addWidget(m_emissions, 2);
    row->addWidget(label);
    row->addWidget(file, 2);
    row->addWidget(m_mobile5);
    row->addWidget(m_mobile6);
    row->addWidget(m_customize);
    plainContents(box);
    return box;
}

editing::GridView* DispersionWindow::addGrid(ChildTable child)
{
    // Each cell is checked by child table, column and text; the row's other values, passed as the
    // third argument, are not used.
    auto* view = new editing::GridView(dispersionGridDescription(child), m_app.ui(),
                                       [child](const QString& column, const QString& text, const QHash<QString, QString>&) {
                                           return checkDispersionCell(child, column, text);
                                       });
    // Any committed cell makes the scenario count as changed.
    connect(view, &editing::GridView::cellCommitted, this, [this] { m_state.changed = true; });
    // Keyed by child table; gridsOfTab, the constructor and the destructor all look the grid up
    // here.
    m_grids.insert(int(child), view);
    return view;
}

QWidget* DispersionWindow::buildGridTab(const QString& frameCaption, ChildTable child)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    QGroupBox* box = frame("Frame5", frameCaption);
    // Replaces the placeholder name with "Frame" followed by the grid description's object name.
    box->setObjectName(QStringLiteral("Frame") + dispersionGridDescription(child).objectName);
    auto* inner = new QVBoxLayout(box);
    inner->addWidget(addGrid(child));
    plainContents(box);
    layout->addWidget(box);
    return page;
}

QWidget* DispersionWindow::buildLaneSignalTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    QGroupBox* box = frame("FrameDGlane", QStringLiteral("Lane Data"));
    auto* inner = new QVBoxLayout(box);
    // The lane grid and the phase row share the frame's height in a 3:2 ratio.
    inner->addWidget(addGrid(ChildTable::Lanes), 3);
    editing::GridView* signal = addGrid(ChildTable::SignalPhases);
    inner->addWidget(labelFor(QStringLiteral("Phase Times"), signal));
    auto* signalRow = new QHBoxLayout;
    // The phase grid keeps at least 160 pixels; the stretch after it keeps it from filling the
    // row.
    signal->setMinimumWidth(160);
    signalRow->addWidget(signal);
    signalRow->addStretch(1);
    inner->addLayout(signalRow, 2);
    plainContents(box);
    layout->addWidget(box);
    return page;
}

} // namespace quarvo
