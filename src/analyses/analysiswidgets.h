#pragma once
// Pieces the analysis windows share: a scenario list with its hidden ids, the
// output folder frame with Browse..., and the start time text.

#include <QList>
#include <QString>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QWidget;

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

} // namespace quarvo::analyses
