/*
 * Gives the analysis windows their progress boxes and keeps the run button's caption, the progress
 * row and closing in step with an analysis. The calls come as analysisBegun, analysisConcluding,
 * then analysisFinished. m_running is true from the first call to the last. During that time the
 * button reads Stop, stopClicked only releases the busy state, and a close becomes a cancel that
 * closes the window in analysisFinished.
 */
#include "analysiswindow.h"
#include "analysiswidgets.h"
#include "core/appcontext.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quarvo::analyses {

namespace {
const char* const kStopCaption = "&Stop";
} // namespace

AnalysisWindow::AnalysisWindow(AppContext& app, const QString& objectName, const QString& caption, QSize fixedSize,
                               const char* runCaption, QWidget* parent)
    : editing::EditorWindow(app, objectName, caption, fixedSize, parent), m_runCaption(QString::fromLatin1(runCaption))
{
}

QLayout* AnalysisWindow::buildProgress(const QString& currentCaption)
{
    QLabel* currentLabel = nullptr;
    QLabel* startLabel = nullptr;
    QLabel* statusLabel = nullptr;
    // makeBox hands each label back through its pointer for the grid.
    m_current = makeBox("txtdispmname", currentCaption, &currentLabel);
    m_start = makeBox("txtstart", QStringLiteral("Start Time"), &startLabel);
    m_status = makeBox("txtstatus", QStringLiteral("Status"), &statusLabel);
    for (QLineEdit* box : {m_current, m_start, m_status})
        box->setReadOnly(true);
    // Until analysisBegun replaces it, this shows when the window was built.
    m_start->setText(startTimeText(m_app));
    auto* boxes = new QGridLayout;
    boxes->addWidget(currentLabel, 0, 0);
    boxes->addWidget(m_current, 0, 1);
    boxes->addWidget(startLabel, 1, 0);
    boxes->addWidget(m_start, 1, 1);
    boxes->addWidget(statusLabel, 2, 0);
    boxes->addWidget(m_status, 2, 1);
    boxes->setColumnStretch(1, 1);
    m_runPanel = new AnalysisRunPanel(m_app);
    auto* layout = new QVBoxLayout;
    layout->addLayout(boxes);
    layout->addWidget(m_runPanel);
    return layout;
}

AnalysisProgress AnalysisWindow::progress() const
{
    return m_runPanel->progressIn(m_status, m_current);
}

bool AnalysisWindow::stopClicked()
{
    if (!m_running)
        return false;
    // Only the busy state is released; the analysis keeps running.
    m_app.ui().setBusy(false);
    return true;
}

void AnalysisWindow::analysisBegun()
{
    m_start->setText(startTimeText(m_app));
    setCommandCaption(QStringLiteral("cmdrun"), QString::fromLatin1(kStopCaption));
    m_running = true;
    m_runPanel->setRunning(true);
}

void AnalysisWindow::analysisConcluding()
{
    // m_running stays true here, so a close still cancels until analysisFinished.
    setCommandCaption(QStringLiteral("cmdrun"), m_runCaption);
    m_runPanel->setRunning(false);
}

void AnalysisWindow::analysisFinished()
{
    m_running = false;
    applyCommandStates();
    // A close that came during the run is carried out now that the run is over.
    if (m_closeAfterRun)
        closeWindow();
}

void AnalysisWindow::closeEvent(QCloseEvent* event)
{
    // The analysis under way writes into this window: it is cancelled, and
    // the window closes once it has ended.
    if (m_running) {
        m_closeAfterRun = true;
        m_app.ui().cancelRun();
        // Ignoring the event keeps the window open while the cancel takes effect.
        event->ignore();
        return;
    }
    editing::EditorWindow::closeEvent(event);
}

} // namespace quarvo::analyses
