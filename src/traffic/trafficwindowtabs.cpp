// The traffic editor's controls: the input frame, the nine tabs with their
// frames, boxes and grids, and the button row.

#include "trafficwindow.h"
#include "trafficgridview.h"
#include "core/appcontext.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quarvo {

namespace {

constexpr int kNumberBoxWidth = 90;

QString withoutAmpersand(const QString& caption)
{
    QString name = caption;
    return name.remove(QLatin1Char('&'));
}

// The buddy lets a mnemonic in the label's caption, if it has one, move focus to the box.
QLabel* labelFor(const QString& caption, QWidget* buddy)
{
    auto* label = new QLabel(caption);
    label->setBuddy(buddy);
    return label;
}

// Pickers show dates as month/day/year with a four-digit year, open a calendar on demand, and keep
// a fixed 130-pixel width whatever date they show.
QDateEdit* datePicker(const char* objectName, const QString& caption)
{
    auto* picker = new QDateEdit;
    picker->setObjectName(QString::fromLatin1(objectName));
    picker->setAccessibleName(caption);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    picker->setFixedWidth(130);
    return picker;
}

} // namespace

// Each page builder binds its boxes through m_binder and appends its grids to m_grids, so m_binder
// must exist before this runs, and m_grids ends up in tab order. The numbers passed to
// buildGridTab are zero-based tab positions, counted the same way as m_state.currentTab: Time
// Periods is 1, Node Coordinates 7 and Link Volumes 8. Positions 5 and 6 have their own builders.
void TrafficWindow::buildWindow()
{
    m_tabs = makeTabs({{QStringLiteral("1. Main"), buildMainTab()},
                       {QStringLiteral("2. Time Periods"), buildGridTab(QStringLiteral("Time Periods"), 1)},
                       {QStringLiteral("3. Link Names"), buildGridTab(QStringLiteral("Link Names"), 2)},
                       {QStringLiteral("4. Link Characteristics"),
                        buildGridTab(QStringLiteral("Link Charecteristics"), 3)},
                       {QStringLiteral("5. Turning Movements"), buildGridTab(QStringLiteral("Turning Movements"), 4)},
                       {QStringLiteral("6. Traffic Controls"), buildControlsTab()},
                       {QStringLiteral("7. Vehicle/Driver Info"), buildVehicleTab()},
                       {QStringLiteral("8. Node Coordinates"), buildGridTab(QStringLiteral("Node Coordinates"), 7)},
                       {QStringLiteral("9. Link Volumes"), buildGridTab(QStringLiteral("Entry Link Volumes"), 8)}});
    m_runFileBox = makeRunFileBox();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildInputFrame());
    // Only the tabs take a stretch factor, so extra height goes to them while the input frame and
    // the button row keep their natural height.
    layout->addWidget(m_tabs, 1);
    layout->addWidget(buildCommandRow());
}

// The file box starts with the path the app context gives for netsim.trf, and both the box and
// Browse start disabled.
QGroupBox* TrafficWindow::buildInputFrame()
{
    auto* frame = new QGroupBox(QStringLiteral("Select Input Type"));
    frame->setObjectName(QStringLiteral("Frame1"));
    m_records = new QComboBox;
    m_records->setObjectName(QStringLiteral("Cbotraffic"));
    m_records->setAccessibleName(QStringLiteral("Record Name"));
    m_records->setAccessibleDescription(QStringLiteral("The traffic scenario shown"));
    m_records->setMinimumWidth(260);
    // With this policy, long record names do not widen the frame; the 260-pixel minimum and the
    // stretch factor of 2 set the combo box's width.
    m_records->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    m_inputFileBox = new QLineEdit(m_app.appFile(QStringLiteral("netsim.trf")));
    m_inputFileBox->setObjectName(QStringLiteral("txttrafile"));
    m_inputFileBox->setAccessibleName(QStringLiteral("Or"));
    m_inputFileBox->setAccessibleDescription(QStringLiteral("The traffic input file that Get From File reads"));
    m_inputFileBox->setEnabled(false);
    QPushButton* browse = addButton("cmdbrowse", QStringLiteral("&Browse..."));
    browse->setEnabled(false);

    auto* row = new QHBoxLayout(frame);
    row->addWidget(labelFor(QStringLiteral("Record Name"), m_records));
    row->addWidget(m_records, 2);
    row->addSpacing(16);
    row->addWidget(labelFor(QStringLiteral("Or"), m_inputFileBox));
    row->addWidget(m_inputFileBox, 3);
    row->addWidget(browse);
    return frame;
}

// The rules capture this, so each evaluation reads the live tab, mode and run flag rather than
// values from build time; Close alone gets an empty rule.
QWidget* TrafficWindow::buildCommandRow()
{
    // Each command with the rule that enables it; the captions that change
    // with the tab and the mode are set by applyControlStates.
    const auto idle = [this] { return !m_modelRunning; };
    const auto firstTab = [this] { return m_state.currentTab == 0; };
    const auto newMode = [this] { return m_state.newScenarioMode; };
    // Shared by Write to File, Run, New and Save As. On the Main tab, with no model running and
    // outside new-scenario mode, all four are enabled; moving to any other tab or entering
    // new-scenario mode turns all four off together.
    const auto onFirstTabOutsideNew = [=] { return firstTab() && !newMode() && idle(); };
    return buildButtonRow({
        {"CmdGenInput", QStringLiteral("Get From &File"), [this] { getFromFile(); }, [=] { return newMode() && idle(); }},
        {"Cmdwrtiefile", QStringLiteral("&Write to File..."), [this] { writeToFile(); }, onFirstTabOutsideNew},
        {"cmdrun", QStringLiteral("&Run"), [this] { run(); }, onFirstTabOutsideNew, {}, true},
        {"cmdgraphics", QStringLiteral("&View Output"), [this] { viewOutputOrGraphics(); },
         [=, this] {
             // On the Main tab View Output follows m_viewOutputArmed. Elsewhere it is on only for
             // positions 2 to 4, the Link Names, Link Characteristics and Turning Movements tabs,
             // so on Time Periods (1) or Node Coordinates (7) it is off.
             return idle() && (firstTab() ? m_viewOutputArmed : m_state.currentTab >= 2 && m_state.currentTab <= 4);
         }},
        {"cmdins1", QStringLiteral("&New"), [this] { newScenario(); }, onFirstTabOutsideNew},
        {"cmdsave1", QStringLiteral("&Save"), [this] { save(); }, [=, this] { return m_state.saveEnabled && idle(); }},
        {"cmdsave2", QStringLiteral("Save &As"), [this] { saveAs(); }, onFirstTabOutsideNew,
         QStringLiteral("Save current selection with new name")},
        {"cmddelete1", QStringLiteral("&Delete"), [this] { deleteOrCancel(); }, [=] { return firstTab() && idle(); }},
        {"CmdHelp", QStringLiteral("&Help"), [this] { showHelp(); }, idle},
        {"CmdClose", QStringLiteral("&Close"), [this] { closeWindow(); }, {}},
    });
}

// Every command button is made here. autoDefault is off so a button does not become the default
// button when it takes focus.
QPushButton* TrafficWindow::addButton(const char* objectName, const QString& caption)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAccessibleName(withoutAmpersand(caption));
    button->setAutoDefault(false);
    return button;
}

// Binding goes through m_binder, which must already be set; the box's value then travels by its
// TrafficField rather than through this pointer. addBox never places the box in a layout, so each
// caller adds or hides it; with no label pointer, no label is built.
QLineEdit* TrafficWindow::addBox(TrafficField field, const char* objectName, const QString& caption, QLabel** label)
{
    auto* box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(objectName));
    box->setAccessibleName(caption);
    if (label)
        *label = labelFor(caption, box);
    m_binder->bind(field, box);
    return box;
}

// Record Name is the one shown box left out of m_mainBoxes, so Save As does not lock it.
QWidget* TrafficWindow::buildMainTab()
{
    auto* page = new QWidget;
    auto* general = new QGroupBox(QStringLiteral("General"));
    auto* generalForm = new QFormLayout(general);
    // Reused as the out-parameter of each addBox call; every call overwrites it before the next
    // addRow reads it.
    QLabel* label = nullptr;

    QLineEdit* recordName = addBox(TrafficField::RecordName, "txtmodelname", QStringLiteral("Record Name"), &label);
    recordName->setAccessibleDescription(QStringLiteral("The name the scenario is stored under"));
    generalForm->addRow(label, recordName);
    m_mainBoxes << addBox(TrafficField::UserName, "txtusername", QStringLiteral("User Name"), &label);
    generalForm->addRow(label, m_mainBoxes.last());

    auto* title = new QPlainTextEdit;
    title->setObjectName(QStringLiteral("txttitle"));
    title->setAccessibleName(QStringLiteral("Title"));
    title->setTabChangesFocus(true);
    // The height is three text lines plus 12 pixels for frame and margins: with a line spacing of
    // 16 pixels the box is 60 pixels high.
    title->setFixedHeight(3 * title->fontMetrics().lineSpacing() + 12);
    m_binder->bind(TrafficField::Title, title);
    m_mainBoxes << title;
    generalForm->addRow(labelFor(QStringLiteral("Title"), title), title);

    // The three date parts are built without labels; the row's single Date label is made later,
    // with month as its buddy.
    QLineEdit* month = addBox(TrafficField::Month, "Txtmonth", QStringLiteral("Date"));
    QLineEdit* day = addBox(TrafficField::Day, "Txtday", QStringLiteral("Day"));
    QLineEdit* year = addBox(TrafficField::Year, "Txtyear", QStringLiteral("Year"));
    month->setAccessibleDescription(QStringLiteral("Month of the run date"));
    day->setAccessibleDescription(QStringLiteral("Day of the run date"));
    year->setAccessibleDescription(QStringLiteral("Year of the run date, two digits"));
    auto* dateRow = new QHBoxLayout;
    // Slashes go only between parts, giving month / day / year with none after the year.
    for (QLineEdit* part : {month, day, year}) {
        part->setFixedWidth(50);
        dateRow->addWidget(part);
        if (part != year)
            dateRow->addWidget(new QLabel(QStringLiteral("/")));
        m_mainBoxes << part;
    }
    dateRow->addStretch();
    generalForm->addRow(labelFor(QStringLiteral("Date"), month), dateRow);

    m_mainBoxes << addBox(TrafficField::AgencyName, "txtagencyname", QStringLiteral("Agency Name"), &label);
    generalForm->addRow(label, m_mainBoxes.last());
    m_dateEntered = datePicker("dtpenter", QStringLiteral("Date Entered"));
    m_dateModified = datePicker("Dtpmod", QStringLiteral("Date Modified"));
    generalForm->addRow(labelFor(QStringLiteral("Date Entered"), m_dateEntered), m_dateEntered);
    generalForm->addRow(labelFor(QStringLiteral("Date Modified"), m_dateModified), m_dateModified);
    m_mainBoxes << m_dateEntered << m_dateModified;

    auto* control = new QGroupBox(QStringLiteral("Control Parameters"));
    auto* controlForm = new QFormLayout(control);
    // Each entry is field, object name and caption, added in this order to the Control Parameters
    // form.
    const std::tuple<TrafficField, const char*, const char*> controls[] = {
        {TrafficField::RandomSeed1, "Txtrandomseed1", "Random Seed-1"},
        {TrafficField::RandomSeed2, "Txtrandomseed2", "Random Seed-2"},
        {TrafficField::FillTime, "txtfilltime", "Fill time"},
        {TrafficField::TimeStep, "txttimestep", "Time Step"},
        {TrafficField::TimePeriods, "txttimeperiods", "Time Periods"}};
    for (const auto& [field, name, caption] : controls) {
        QLineEdit* box = addBox(field, name, QString::fromLatin1(caption), &label);
        box->setFixedWidth(kNumberBoxWidth);
        controlForm->addRow(label, box);
        m_mainBoxes << box;
    }

    // Master columns kept without being shown.
    const std::tuple<TrafficField, const char*, const char*> hidden[] = {
        {TrafficField::InputFile, "Txtinput", "Input File"},
        {TrafficField::OutputFile, "Txtoutput", "Output File"},
        {TrafficField::RunId, "txtrunidno", "Run Id"},
        {TrafficField::StartTime, "txtstarttime", "Start Time"},
        {TrafficField::RefOffset, "txtsigint", "Reference Offset"},
        {TrafficField::MainGreen, "Txtmaingreen", "Main Street Green"}};
    // These boxes are bound to their fields like the shown ones, but they are only reparented to
    // the page and hidden, never placed in a layout.
    for (const auto& [field, name, caption] : hidden) {
        QLineEdit* box = addBox(field, name, QString::fromLatin1(caption));
        box->setParent(page);
        box->hide();
    }

    // General takes three parts of the width to the control frame's one, and both align to the top
    // so short forms do not stretch downward.
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(general, 3, Qt::AlignTop);
    layout->addWidget(control, 1, Qt::AlignTop);
    return page;
}

// The time-step callback reads m_state.boxes.timeStep at each call, so a grid sees the value held
// when it asks rather than the one at build time. Any committed cell marks the scenario changed.
TrafficGridView* TrafficWindow::addGrid(TrafficGrid grid)
{
    auto* view = new TrafficGridView(trafficGridDefinition(grid), m_app.ui(), [this] { return m_state.boxes.timeStep; });
    connect(view, &TrafficGridView::cellCommitted, this, [this] { m_state.changed = true; });
    m_grids << view;
    return view;
}

// The grids of a tab come from trafficGridsOfTab in that order and stack in one frame.
QWidget* TrafficWindow::buildGridTab(const QString& frameCaption, int tab)
{
    auto* page = new QWidget;
    auto* frame = new QGroupBox(frameCaption);
    auto* frameLayout = new QVBoxLayout(frame);
    for (TrafficGrid grid : trafficGridsOfTab(tab)) {
        TrafficGridView* view = addGrid(grid);
        // The entry and approach links are four each: their grids show all
        // four rows and leave the rest of the tab to the twelve links between.
        if (grid == TrafficGrid::EntryLinks || grid == TrafficGrid::ApproachLinks)
            view->setFittedRows(4);
        frameLayout->addWidget(view, grid == TrafficGrid::PlainLinks ? 1 : 0);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    return page;
}

// Each caption button is as wide as the column beneath it, and a column whose widthPixels is not
// positive uses the header's default section size. The grid's width is then fixed to the sum of
// its parts: with a frame width of 1, columns of 60 and 80, and one more uncaptioned column at a
// default of 100, width is 30 + 2 + 60 + 80 + 100 = 272, plus the vertical scroll bar's width.
QWidget* TrafficWindow::buildHeadedGrid(TrafficGrid grid, const QStringList& headers)
{
    TrafficGridView* view = addGrid(grid);
    view->verticalHeader()->setFixedWidth(30);
    const QList<TrafficGridColumn>& columns = view->definition().columns;
    const int defaultWidth = view->horizontalHeader()->defaultSectionSize();

    // Plain buttons over the columns, an upper line of the grid's header.
    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(0);
    // The leading spacing covers the 30-pixel row header plus the left frame, so the first button
    // starts over the first column.
    headerRow->addSpacing(30 + view->frameWidth());
    int width = 30 + 2 * view->frameWidth();
    for (int n = 0; n < headers.size(); ++n) {
        auto* button = new QPushButton(headers[n]);
        button->setAccessibleName(headers[n]);
        button->setFocusPolicy(Qt::NoFocus);
        const int columnWidth = n < columns.size() && columns[n].widthPixels() > 0 ? columns[n].widthPixels() : defaultWidth;
        button->setFixedWidth(columnWidth);
        headerRow->addWidget(button);
        width += columnWidth;
    }
    // Columns past the last caption add their default width, so the grid stays wide enough when it
    // has more columns than captions.
    for (int n = headers.size(); n < columns.size(); ++n)
        width += defaultWidth;
    headerRow->addStretch();
    view->setFixedWidth(width + view->verticalScrollBar()->sizeHint().width());

    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(headerRow);
    layout->addWidget(view, 1);
    return box;
}

// The node boxes are disabled, so they show their bound values but take no typing. The three
// headed grids sit side by side below them, and the closing stretch keeps them at their fixed
// widths on the left.
QWidget* TrafficWindow::buildControlsTab()
{
    auto* page = new QWidget;
    auto* frame = new QGroupBox(QStringLiteral("Traffic Control Specifications"));

    auto* nodes = new QHBoxLayout;
    nodes->addWidget(new QLabel(QStringLiteral("Upstream Node Approaches")));
    nodes->addSpacing(12);
    const std::tuple<TrafficField, const char*, const char*> shown[] = {
        {TrafficField::InterNode, "txttnode", "Node No"},
        {TrafficField::ApproachNode1, "txtnodelink1", "Approach-1"},
        {TrafficField::ApproachNode2, "txtnodelink2", "Approach-2"},
        {TrafficField::ApproachNode3, "txtnodelink3", "Approach-3"},
        {TrafficField::ApproachNode4, "txtnodelink4", "Approach-4"}};
    for (const auto& [field, name, caption] : shown) {
        QLabel* label = nullptr;
        QLineEdit* box = addBox(field, name, QString::fromLatin1(caption), &label);
        box->setEnabled(false);
        box->setFixedWidth(60);
        nodes->addWidget(label);
        nodes->addWidget(box);
        nodes->addSpacing(8);
    }
    nodes->addStretch();

    auto* grids = new QHBoxLayout;
    grids->addWidget(buildHeadedGrid(TrafficGrid::SignalIntervals, {"Interval", "Control"}));
    grids->addSpacing(24);
    grids->addWidget(buildHeadedGrid(TrafficGrid::FixedTimeNodes, {"Intersection", "Upstream Node"}));
    grids->addSpacing(24);
    grids->addWidget(buildHeadedGrid(TrafficGrid::FixedTimeCodes, {"Intersection", "Interval"}));
    grids->addStretch();

    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addLayout(nodes);
    frameLayout->addSpacing(8);
    frameLayout->addLayout(grids, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    return page;
}

QWidget* TrafficWindow::buildVehicleTab()
{
    auto* page = new QWidget;
    auto* frame = new QGroupBox(QStringLiteral("Vehicle/Driver Information"));
    auto* grid = new QGridLayout(frame);
    // names and captions line up by index, 3 + 4 + 4 + 10 = 21 captions for the 21 names, and
    // vehicleField(n) gives the field for index n.
    const char* names[VehicleBoxes::kCount] = {
        "txtvspace",   "txtmaxright", "txtmaxleft",    "txtvspill1", "txtvspill2", "txtvspill3", "txtvspill4",
        "txtlenauto",  "txtlentruck", "txtlencarpool", "txtlenbus",  "txtcross1",  "txtcross2",  "txtcross3",
        "txtcross4",   "txtcross5",   "txtcross6",     "txtcross7",  "txtcross8",  "txtcross9",  "txtcross10"};
    QStringList captions{"Space Needed to Change Lanes", "Max R-Turn Speed", "Max L-Turn Speed"};
    for (int car = 1; car <= 4; ++car)
        captions << QStringLiteral("Spillback Join Probability (Car-%1)").arg(car);
    captions << "Effective Length (Auto)" << "Effective Length (Truck)" << "Effective Length (Carpool)"
             << "Effective Length (Bus)";
    for (int driver = 1; driver <= 10; ++driver)
        captions << QStringLiteral("Stop-Sign Discharge Time Window (Driver Type-%1)").arg(driver);

    // Speeds and spacing on the left, probabilities and lengths on the right.
    const int shownRows[] = {0, 1, 2, 0, 1, 2, 3, 4, 5, 6, 7};
    const int shownColumns[] = {0, 0, 0, 3, 3, 3, 3, 3, 3, 3, 3};
    for (int n = 0; n < VehicleBoxes::kCount; ++n) {
        QLabel* label = nullptr;
        QLineEdit* box = addBox(vehicleField(n), names[n], captions[n], &label);
        box->setFixedWidth(kNumberBoxWidth);
        if (n < 11) {
            grid->addWidget(label, shownRows[n], shownColumns[n]);
            grid->addWidget(box, shownRows[n], shownColumns[n] + 1);
        } else {
            // The discharge windows are kept and saved without being shown.
            label->setParent(frame);
            box->setParent(frame);
            label->hide();
            box->hide();
        }
    }
    // Clear is built hidden and owned by the frame, outside the grid layout.
    QPushButton* clear = addButton("cmdclear", QStringLiteral("&Clear"));
    clear->setParent(frame);
    clear->hide();
    // Column 2 is the empty gap between the two halves; stretch on column 5 and row 8 pushes the
    // spare room right and down, so the boxes stay packed at the top left.
    grid->setColumnMinimumWidth(2, 40);
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(8, 1);
    grid->setHorizontalSpacing(16);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    return page;
}

} // namespace quarvo
