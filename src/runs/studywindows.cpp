/*
 * Two windows start the models without an editor. ModelRunWindow loads the traffic and dispersion
 * records into name lists that are kept parallel to id lists. Its Run button turns the chosen pair
 * of ids into study steps for startModelRun and shows Stop until the run's end callback restores
 * the caption and enables View Output. FileLocationsWindow builds one frame per model and fills
 * its boxes with the saved names. Its runModel checks the given files, locks the window through
 * setRunning and, for Run QUARVO, chains the traffic run into the dispersion run, while
 * applyRunButtons keeps the frames' Run buttons off during any run.
 */
#include "studywindows.h"
#include "runfiles.h"
#include "core/appcontext.h"
#include "db/scenariorepository.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// The run button's caption doubles as its state: run() compares the text with kStopCaption to
// learn whether a run it started is still showing Stop.
const char* const kRunCaption = "&Run QUARVO";
const char* const kStopCaption = "&Stop";

// Fills a visible list and its hidden id list in table order, selecting the
// last entry; a read failure shows the window's message.
void fillRecordList(AppContext& app, const db::ScenarioSchema& schema, const QString& errorMessage, QComboBox* names,
                    QList<int>& ids)
{
    // Both lists are cleared first, so a read failure leaves them empty and run() then falls back
    // to the application's current ids.
    names->clear();
    ids.clear();
    const auto records = db::ScenarioRepository(app.database(), schema).list();
    if (!records) {
        app.ui().message(errorMessage, MessageIcon::Information);
        return;
    }
    names->addItems(records->names);
    ids = records->ids;
    // With three records the last index is 2; with none the size 0 gives -1, which means no
    // selection.
    names->setCurrentIndex(static_cast<int>(ids.size()) - 1);
}

} // namespace

ModelRunWindow::ModelRunWindow(AppContext& app, QWidget* parent)
    : editing::EditorWindow(app, QStringLiteral("frmquarvo"), QStringLiteral("QUARVO"), QSize(520, 190), parent)
{
    setDesignedPlace(2000, 4000);
    m_traffic = makeList("cbotraffic", QStringLiteral("Traffic Record"));
    m_dispersion = makeList("cbodispersion", QStringLiteral("Dispersion Record"));
    // NoInsert keeps typed text out of the list, so the name list never grows past its parallel id
    // list.
    for (QComboBox* list : {m_traffic, m_dispersion}) {
        list->setEditable(true);
        list->setInsertPolicy(QComboBox::NoInsert);
    }
    auto* form = new QGridLayout;
    const auto label = [](const QString& caption, QWidget* buddy) {
        auto* l = new QLabel(caption);
        l->setBuddy(buddy);
        return l;
    };
    form->addWidget(label(QStringLiteral("Traffic Record"), m_traffic), 0, 0);
    form->addWidget(m_traffic, 0, 1);
    form->addWidget(label(QStringLiteral("Dispersion Record"), m_dispersion), 1, 0);
    form->addWidget(m_dispersion, 1, 1);
    form->setColumnStretch(1, 1);

    auto* buttons = buildButtonRow({
        {"cmdrun", QString::fromLatin1(kRunCaption), [this] { run(); }, {}, QStringLiteral("Run QUARVO Scenario"), true},
        {"cmdview", QStringLiteral("&View Output"),
         [this] { m_app.ui().showTextFile(m_app.appFile(QString::fromLatin1(runfiles::kDispersionReport)), false); },
         {}},
        {"cmdhelp", QStringLiteral("&Help"), [this] { showHelp(); }, {}},
        {"cmdclose", QStringLiteral("&Close"), [this] { closeWindow(); }, {}},
    });
    button(QStringLiteral("cmdrun"))->setDefault(true);
    // Only the end callback of a run enables View Output, so it stays off until a run from this
    // window has ended.
    button(QStringLiteral("cmdview"))->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(buttons);
    fillLists();
}

void ModelRunWindow::fillLists()
{
    fillRecordList(m_app, db::trafficSchema(), QStringLiteral("Database Error in loading Traffic records"), m_traffic,
                   m_trafficIds);
    fillRecordList(m_app, db::dispersionSchema(), QStringLiteral("Database Error in loading Dispersion records"),
                   m_dispersion, m_dispersionIds);
}

void ModelRunWindow::run()
{
    QPushButton* runButton = button(QStringLiteral("cmdrun"));
    // A click on Stop interrupts nothing: it gives the button back its caption.
    if (runButton->text() == QLatin1String(kStopCaption)) {
        setCommandCaption(QStringLiteral("cmdrun"), QString::fromLatin1(kRunCaption));
        m_app.ui().setStatusText(QStringLiteral("QUARVO Version 1.0"));
        return;
    }
    // View Output goes off for the whole run, because the run removes the previous reports before
    // its programs start.
    button(QStringLiteral("cmdview"))->setEnabled(false);
    setCommandCaption(QStringLiteral("cmdrun"), QString::fromLatin1(kStopCaption));
    // A list without a selection keeps the current id of its kind.
    const int t = m_traffic->currentIndex();
    const int d = m_dispersion->currentIndex();
    // With ids {4, 7, 9} and t = 1 the traffic id is 7; t = -1, as after a failed read, takes the
    // current traffic id instead. The stored int is narrowed to qint16.
    const qint16 trafficId = t >= 0 && t < m_trafficIds.size() ? qint16(m_trafficIds[t]) : m_app.currentTrafficId();
    const qint16 dispersionId =
        d >= 0 && d < m_dispersionIds.size() ? qint16(m_dispersionIds[d]) : m_app.currentDispersionId();
    // The end callback ignores the result: a cancelled or failed run also restores the caption and
    // enables View Output.
    startModelRun(nullptr, studyRunSteps(m_app, trafficId, dispersionId), [this](const ModelRunResult&) {
        setCommandCaption(QStringLiteral("cmdrun"), QString::fromLatin1(kRunCaption));
        button(QStringLiteral("cmdview"))->setEnabled(true);
    });
}

FileLocationsWindow::FileLocationsWindow(AppContext& app, QWidget* parent)
    : editing::EditorWindow(app, QStringLiteral("frmFileLocator"), QStringLiteral("File Locations"), QSize(620, 420),
                            parent)
{
    setDesignedPlace(2000, 3000);
    auto* layout = new QVBoxLayout(this);
    // buildFrame assigns the four box members, which the constructor writes the stored names into
    // below, so the frames must be built first.
    layout->addWidget(buildFrame(QStringLiteral("Traffic"), ModelKind::Traffic));
    layout->addWidget(buildFrame(QStringLiteral("Dispersion"), ModelKind::Dispersion));
    auto* buttons = buildButtonRow({
        {"cmdquarvo", QStringLiteral("Run &QUARVO"),
         [this] { runModel(ModelKind::Traffic, [this] { runModel(ModelKind::Dispersion); }); },
         {}, QStringLiteral("Run QUARVO scenario"), true},
        {"cmdhelp", QStringLiteral("&Help"), [this] { showHelp(); }, {}},
        {"cmdsave", QStringLiteral("&Save"), [this] { saveFileLocations(m_app, shown()); }, {},
         QStringLiteral("Save the current file locations")},
        {"cmdclose", QStringLiteral("&Close"), [this] { closeWindow(); }, {}},
    });
    button(QStringLiteral("cmdclose"))->setDefault(true);
    // Together with the frame buttons and boxes added in buildFrame, this list is what setRunning
    // disables; the frames' Run buttons are in it too, but applyRunButtons sets them last.
    m_lockedWhileRunning << button(QStringLiteral("cmdquarvo")) << button(QStringLiteral("cmdsave"));
    // Another window's run starting or ending changes runUnderWay, so the frames' Run buttons
    // follow it here.
    connect(&m_app, &AppContext::runUnderWayChanged, this, [this] { applyRunButtons(); });
    layout->addWidget(buttons);

    const FileLocations stored = readFileLocations(m_app);
    m_trafficInput->setText(stored.trafficInput);
    m_trafficOutput->setText(stored.trafficOutput);
    m_dispersionInput->setText(stored.dispersionInput);
    m_dispersionOutput->setText(stored.dispersionOutput);
}

QWidget* FileLocationsWindow::buildFrame(const QString& caption, ModelKind kind)
{
    const bool traffic = kind == ModelKind::Traffic;
    auto* frame = new QGroupBox(caption);
    frame->setObjectName(traffic ? QStringLiteral("FrameTraffic") : QStringLiteral("FrameDispersion"));
    QLabel* inputLabel = nullptr;
    QLabel* outputLabel = nullptr;
    // makeBox also hands back the box's label through the last argument, for the grid below.
    QLineEdit* input = makeBox(traffic ? "Txtintra" : "txtIndis", QStringLiteral("Input File"), &inputLabel);
    QLineEdit* output = makeBox(traffic ? "Txtouttra" : "txtoutdis", QStringLiteral("Output File"), &outputLabel);
    // Two frames hold boxes of the same caption: the frame tells them apart.
    input->setAccessibleName(caption + QStringLiteral(" Input File"));
    output->setAccessibleName(caption + QStringLiteral(" Output File"));
    (traffic ? m_trafficInput : m_dispersionInput) = input;
    (traffic ? m_trafficOutput : m_dispersionOutput) = output;

    const auto makeButton = [&](const QString& name, const QString& text, const QString& toolTip = {}) {
        auto* b = new QPushButton(text);
        b->setObjectName(name);
        // "Brow&se..." in the Traffic frame becomes "Traffic Browse...", and the dispersion "&Run
        // " trims to "Dispersion Run".
        b->setAccessibleName(caption + QLatin1Char(' ') + QString(text).remove(QLatin1Char('&')).trimmed());
        // Keeps a focused frame button from becoming the default in place of Close.
        b->setAutoDefault(false);
        if (!toolTip.isEmpty())
            b->setToolTip(toolTip);
        m_lockedWhileRunning << b;
        return b;
    };
    const QString prefix = traffic ? QStringLiteral("tra") : QStringLiteral("dis");
    QPushButton* browseInput = makeButton(QStringLiteral("cmdbrowsein") + prefix, QStringLiteral("Brow&se..."));
    QPushButton* edit = makeButton(QStringLiteral("cmdedit") + prefix, QStringLiteral("&Edit"));
    QPushButton* browseOutput = makeButton(QStringLiteral("cmdbrowseout") + prefix, QStringLiteral("&Browse..."));
    QPushButton* view = makeButton(QStringLiteral("cmdview") + prefix, QStringLiteral("&View Output"));
    QPushButton* run = makeButton(traffic ? QStringLiteral("cmdtrafrun") : QStringLiteral("cmddisrun"),
                                  traffic ? QStringLiteral("&Run") : QStringLiteral("&Run "),
                                  traffic ? QStringLiteral("Run Traffic scenario") : QStringLiteral("Run disperse scenario"));
    m_runButtons << run;
    m_lockedWhileRunning << input << output;

    // The filters keep a "description|pattern" form and reach FileFilter unchanged.
    const char* inputFilter = traffic ? "Traffic input Files (*.trf)|*.trf" : "Disperse input Files (*.dat)|*.dat";
    const char* outputFilter = traffic ? "Traffic Output Files (*.out)|*.out" : "Disperse Output Files (*.out)|*.out";
    connect(browseInput, &QPushButton::clicked, this, [this, input, inputFilter] { browse(input, inputFilter); });
    connect(browseOutput, &QPushButton::clicked, this, [this, output, outputFilter] { browse(output, outputFilter); });
    // The files are opened as the boxes name them, in the text window.
    connect(edit, &QPushButton::clicked, this, [this, input] { m_app.ui().showTextFile(input->text(), true); });
    connect(view, &QPushButton::clicked, this, [this, output] { m_app.ui().showTextFile(output->text(), false); });
    connect(run, &QPushButton::clicked, this, [this, kind] { runModel(kind); });

    auto* grid = new QGridLayout(frame);
    grid->addWidget(inputLabel, 0, 0);
    grid->addWidget(input, 0, 1, 1, 2);
    grid->addWidget(browseInput, 1, 1);
    grid->addWidget(edit, 1, 2);
    grid->addWidget(outputLabel, 2, 0);
    grid->addWidget(output, 2, 1, 1, 2);
    grid->addWidget(browseOutput, 3, 1);
    grid->addWidget(view, 3, 2);
    grid->addWidget(run, 0, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    return frame;
}

void FileLocationsWindow::browse(QLineEdit* box, const char* filter)
{
    // A cancelled dialog leaves the box as it was.
    const QString chosen = m_app.ui().chooseOpenFile(FileFilter{QString::fromLatin1(filter)});
    // Any name under two characters, the empty string included, counts as no choice.
    if (chosen.size() >= 2)
        box->setText(chosen);
}

void FileLocationsWindow::runModel(ModelKind kind, std::function<void()> then)
{
    // A second start while this window's run is under way is dropped, whether it comes from a
    // click or from a chained continuation.
    if (m_running)
        return;
    const bool traffic = kind == ModelKind::Traffic;
    // The boxes are read at the time of the click, so unsaved edits are what runs.
    const QString input = (traffic ? m_trafficInput : m_dispersionInput)->text();
    const QString output = (traffic ? m_trafficOutput : m_dispersionOutput)->text();
    if (const QString refusal = givenFilesRefusal(input, output); !refusal.isEmpty()) {
        m_app.ui().message(refusal);
        // The refusal has already been shown, but the continuation still runs, so Run QUARVO moves
        // on to the dispersion frame.
        if (then)
            then();
        return;
    }
    // The window is locked before the steps start. The end callback unlocks it before calling
    // then, so the chained dispersion run finds m_running false and is not dropped.
    setRunning(true);
    startModelRun(nullptr, modelOnFilesSteps(m_app, kind, input, output), [this, then](const ModelRunResult& ran) {
        setRunning(false);
        // A cancelled or refused run ends Run QUARVO: the other model does not start.
        if (then && !ran.cancelled && !ran.refused)
            then();
    });
}

void FileLocationsWindow::setRunning(bool running)
{
    m_running = running;
    // Unlocking enables every listed widget, the Run buttons included; applyRunButtons then turns
    // those back off if another window's run is still under way.
    for (QWidget* w : std::as_const(m_lockedWhileRunning))
        w->setEnabled(!running);
    applyRunButtons();
}

// Called from setRunning and on every runUnderWayChanged signal, so the Run buttons reflect both
// conditions whichever one changed.
void FileLocationsWindow::applyRunButtons()
{
    // The frames' Runs are off while this window's or another window's run is under way.
    for (QPushButton* run : std::as_const(m_runButtons))
        run->setEnabled(!m_running && !m_app.runUnderWay());
}

FileLocations FileLocationsWindow::shown() const
{
    // The order follows FileLocations: traffic input, traffic output, dispersion input, dispersion
    // output.
    return {m_trafficInput->text(), m_trafficOutput->text(), m_dispersionInput->text(), m_dispersionOutput->text()};
}

} // namespace quarvo
