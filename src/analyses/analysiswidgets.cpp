#include "analysiswidgets.h"
#include "app/directorydialog.h"
#include "core/appcontext.h"
#include "db/scenariorepository.h"
#include "db/scenarioschema.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace quarvo::analyses {

void fillScenarioList(AppContext& app, const db::ScenarioSchema& schema, const QString& errorMessage, QComboBox* names,
                      QList<int>& ids)
{
    names->clear();
    ids.clear();
    const auto records = db::ScenarioRepository(app.database(), schema).list();
    if (!records) {
        app.ui().message(errorMessage, MessageIcon::Information);
        return;
    }
    names->addItems(records->names);
    ids = records->ids;
    names->setCurrentIndex(static_cast<int>(ids.size()) - 1);
}

qint16 chosenId(const QComboBox* names, const QList<int>& ids)
{
    const int position = names->currentIndex();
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
    QObject::connect(browse, &QPushButton::clicked, window, [&app, window, box] {
        DirectoryDialog dialog(app, window);
        dialog.exec();
        // The chosen directory, kept from an earlier choice too, replaces the box.
        QString chosen = app.chosenDirectory;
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

} // namespace quarvo::analyses
