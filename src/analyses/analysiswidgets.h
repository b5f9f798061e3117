#pragma once
// Pieces the analysis windows share: a scenario list with its hidden ids, the
// output folder frame with Browse..., and the start time text.

#include "analysisrun.h"

#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace quarvo {
class AppContext;
namespace db {
struct ScenarioSchema;
}
}

namespace quarvo::analyses {

// Fills a list with the record names and `ids` with their ids, in table
// order, the last one chosen; a read failure shows `errorMessage`.
void fillScenarioList(AppContext& app, const db::ScenarioSchema& schema, const QString& errorMessage, QComboBox* names,
                      QList<int>& ids);

// The id at the list's position; 0 when none is chosen.
qint16 chosenId(const QComboBox* names, const QList<int>& ids);

// The frame "Select Directory Path to Output Files:" with the folder box
// (not editable by typing, the application folder first) and its Browse...
QGroupBox* outputFolderFrame(AppContext& app, QWidget* window, QLineEdit** folderBox);

// A time as the start time boxes show it: "hh:mm:ss AMPM".
QString startTimeText(AppContext& app);

// The progress display of an analysis: which run of how many is under way,
// and a Cancel that ends the analysis after ending the model program that
// runs.
class AnalysisRunPanel : public QWidget {
public:
    explicit AnalysisRunPanel(AppContext& app, QWidget* parent = nullptr);
    // The progress shown in the status box, the box of the run under way and
    // this panel.
    AnalysisProgress progressIn(QLineEdit* status, QLineEdit* current);
    void setRunning(bool running);

private:
    QProgressBar* m_bar;
    QPushButton* m_cancel;
};

} // namespace quarvo::analyses
