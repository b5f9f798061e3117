#pragma once
// frmdirectory: choosing a folder for the batch analyses' reports.

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QTreeView;

namespace quarvo {

class AppContext;

class DirectoryDialog : public QDialog {
    Q_OBJECT
public:
    explicit DirectoryDialog(AppContext& state, QWidget* parent = nullptr);

    QString currentFolder() const;
    void setCurrentFolder(const QString& folder);
    // Ok: the folder becomes the chosen directory; Cancel leaves it as it was.
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AppContext& m_state;
    QFileSystemModel* m_model;
    QTreeView* m_folders;
    QComboBox* m_volumes;
};

} // namespace quarvo
