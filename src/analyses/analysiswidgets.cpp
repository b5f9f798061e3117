/*
 * Builds the widgets the analysis windows share, and the helpers that read them. A scenario combo
 * box is kept in step, position by position, with a list of record ids. A read-only folder box is
 * filled by Browse... from the directory dialog. AnalysisRunPanel owns the progress bar and
 * Cancel: progressIn hands out an AnalysisProgress whose callbacks write to two given boxes and
 * the bar, and setRunning resets the bar and enables Cancel only while a run is under way.
 */
#include "analysiswidgets.h"
#include "app/directorydialog.h"
#include "core/appcontext.h"
#include "db/scenariorepository.h"
#include "db/scenarioschema.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace quarvo::analyses {

void fillScenarioList(AppContext& app, const db::ScenarioSchema& schema, const QString& errorMessage, QComboBox* names,
                      QList<int>& ids)
{
    // Both are cleared first, so after a failed read the list is empty and chosenId gives 0.
    names->clear();
    ids.clear();
    const auto records = db::ScenarioRepository(app.database(), schema).list();
    if (!records) {
        app.ui().message(errorMessage, MessageIcon::Information);
        return;
    }
    names->addItems(records->names);
    ids = records->ids;
    // With no records this is -1, so nothing is chosen; with three records it is 2, the last.
    names->setCurrentIndex(static_cast<int>(ids.size()) - 1);
}

qint16 chosenId(const QComboBox* names, const QList<int>& ids)
{
    const int position = names->currentIndex();
    // Positions out of range, including -1, give 0; ids are narrowed to qint16.
    return position >= 0 && position < ids.size() ? qint16(ids.at(position)) : qint16(0);
}

QGroupBox* outputFolderFrame(AppContext& app, QWidget* window, QLineEdit** folderBox)
{
    auto* frame = new QGroupBox(QStringLiteral("Select Directory Path to Output Files:"));
    auto* box = new QLineEdit(app.appFolder + QLatin1Char('/'));
    box->setObjectName(QStringLiteral("txtdirectory"));
    box->setReadOnly(true);
    box->setAccessibleName(QStringLiteral("Output folder"));
    auto* browse = new QPushButton(QStringLiteral("Browse..."));
    browse->setObjectName(QStringLiteral("cmdbrowse"));
    browse->setToolTip(QStringLiteral("Select directory to copy output files"));
    // The lambda keeps app by reference and box by pointer, so both must outlive the button;
    // window as the context object drops the connection when the window goes.
    QObject::connect(browse, &QPushButton::clicked, window, [&app, window, box] {
        DirectoryDialog dialog(app, window);
        dialog.exec();
        // The chosen directory, kept from an earlier choice too, replaces the box.
        QString chosen = app.chosenDirectory;
        // A text of one character or none leaves the box unchanged; a dialog closed without a new
        // choice still applies the earlier choice.
        if (chosen.size() > 1) {
            if (!chosen.endsWith(QLatin1Char('/')))
                chosen += QLatin1Char('/');
            box->setText(chosen);
        }
    });
    auto* row = new QHBoxLayout(frame);
    row->addWidget(box, 1);
    row->addWidget(browse);
    *folderBox = box;
    return frame;
}

QString startTimeText(AppContext& app) { return app.ui().now().time().toString(QStringLiteral("hh:mm:ss AP")); }

AnalysisRunPanel::AnalysisRunPanel(AppContext& app, QWidget* parent)
    : QWidget(parent), m_bar(new QProgressBar), m_cancel(new QPushButton(QStringLiteral("Cancel")))
{
    m_bar->setObjectName(QStringLiteral("runprogress"));
    m_bar->setAccessibleName(QStringLiteral("Run progress"));
    // A range of 0..1 at value 0 with no format shows an empty, idle bar; setRunning(true) returns
    // to this state.
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    m_bar->setFormat(QString());
    auto* label = new QLabel(QStringLiteral("Progress"));
    label->setBuddy(m_bar);
    m_cancel->setObjectName(QStringLiteral("cmdcancelrun"));
    m_cancel->setAccessibleName(QStringLiteral("Cancel"));
    m_cancel->setToolTip(QStringLiteral("Ends the analysis after ending the model program that runs"));
    m_cancel->setEnabled(false);
    // Cancel goes to the application's run, not to this panel.
    connect(m_cancel, &QPushButton::clicked, this, [&app] { app.ui().cancelRun(); });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label);
    row->addWidget(m_bar, 1);
    row->addWidget(m_cancel);
}

AnalysisProgress AnalysisRunPanel::progressIn(QLineEdit* status, QLineEdit* current)
{
    AnalysisProgress progress;
    progress.showStatus = [status](const QString& text) { status->setText(text); };
    progress.showCurrent = [current](const QString& text) { current->setText(text); };
    // showRun(2, 5) sets the range to 0..5 and the value to 2, and shows "Run 2 of 5".
    progress.showRun = [bar = m_bar](int number, int count) {
        bar->setRange(0, count);
        bar->setValue(number);
        bar->setFormat(QStringLiteral("Run %v of %m"));
    };
    return progress;
}

void AnalysisRunPanel::setRunning(bool running)
{
    if (running) {
        m_bar->setRange(0, 1);
        m_bar->setValue(0);
        m_bar->setFormat(QString());
    }
    m_cancel->setEnabled(running);
}

} // namespace quarvo::analyses
