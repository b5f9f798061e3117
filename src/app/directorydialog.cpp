/*
 * A modal folder picker over the whole file system: a tree that shows only folders, and a list of
 * mounted volumes that moves the tree to a volume's root. It opens at the last chosen directory or
 * the home folder. On Ok it writes the tree's current folder, through chosenDirectoryText, into
 * the shared chosenDirectory, which callers read after exec returns. F1 opens the introduction
 * help.
 */
#include "directorydialog.h"
#include "core/appcontext.h"
#include "core/gettingstarted.h"
#include "core/helptopics.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace quarvo {

DirectoryDialog::DirectoryDialog(AppContext& state, QWidget* parent)
    : QDialog(parent), m_state(state), m_model(new QFileSystemModel(this)), m_folders(new QTreeView(this)),
      m_volumes(new QComboBox(this))
{
    setObjectName(QStringLiteral("frmdirectory"));
    setWindowTitle(QStringLiteral("Select Directory"));
    setModal(true);

    // Only folders are listed, without the "." and ".." entries; files never appear.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_model->setRootPath(QStringLiteral("/"));
    m_folders->setObjectName(QStringLiteral("Dir1"));
    m_folders->setModel(m_model);
    // Only the name column is kept; the model's other columns are hidden.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_folders->hideColumn(column);
    m_folders->setHeaderHidden(true);
    m_folders->setAccessibleName(QStringLiteral("Folders"));

    m_volumes->setObjectName(QStringLiteral("Drive1"));
    m_volumes->setAccessibleName(QStringLiteral("Volumes"));
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            m_volumes->addItem(volume.rootPath(), volume.rootPath());
    connect(m_volumes, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QString root = m_volumes->itemData(index).toString();
        // setCurrentFolder also ignores paths the model has no entry for.
        if (QDir(root).exists())
            setCurrentFolder(root);
    });

    auto* foldersLabel = new QLabel(tr("&Folders"), this);
    foldersLabel->setBuddy(m_folders);
    auto* volumesLabel = new QLabel(tr("&Volumes"), this);
    volumesLabel->setBuddy(m_volumes);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("&Ok"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    ok->setAccessibleName(QStringLiteral("Ok"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    cancel->setToolTip(QStringLiteral("Closes this window"));
    connect(buttons, &QDialogButtonBox::accepted, this, &DirectoryDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DirectoryDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(foldersLabel);
    layout->addWidget(m_folders, 1);
    layout->addWidget(volumesLabel);
    layout->addWidget(m_volumes);
    layout->addWidget(buttons);
    resize(420, 460);

    // Empty and one-character values such as "/" count as no earlier choice.
    const QString start = state.chosenDirectory.size() > 1 ? state.chosenDirectory : QDir::homePath();
    setCurrentFolder(start);
}

QString DirectoryDialog::currentFolder() const
{
    const QString path = m_model->filePath(m_folders->currentIndex());
    // With no current index the model gives an empty path, which is reported as "/".
    return path.isEmpty() ? QStringLiteral("/") : path;
}

void DirectoryDialog::setCurrentFolder(const QString& folder)
{
    // cleanPath drops trailing slashes, so "/data/" is looked up as "/data".
    const QModelIndex index = m_model->index(QDir::cleanPath(folder));
    if (!index.isValid())
        return;
    m_folders->setCurrentIndex(index);
    m_folders->scrollTo(index);
    m_folders->expand(index);
}

void DirectoryDialog::accept()
{
    // This is written before QDialog::accept, so the value is set by the time exec returns; Cancel
    // leaves it unchanged.
    m_state.chosenDirectory = chosenDirectoryText(currentFolder());
    QDialog::accept();
}

void DirectoryDialog::keyPressEvent(QKeyEvent* event)
{
    // F1 is consumed here; every other key, Escape included, goes to QDialog.
    if (event->key() == Qt::Key_F1) {
        m_state.ui().showHelpTopic(m_state.helpFolder(), QString::fromLatin1(help::kIntroduction));
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace quarvo
