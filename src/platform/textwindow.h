#pragma once
// A monospace window on a text file: read-only for reports, editable with
// Save for "Edit".

#include <QWidget>
#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace quarvo {

class TextWindow : public QWidget {
    Q_OBJECT
public:
    TextWindow(const QString& path, bool editable, std::function<void(const QString&)> report,
               QWidget* parent = nullptr);

    QString path() const { return m_path; }
    QString text() const;
    bool save();
    QSize sizeHint() const override { return {760, 520}; }

private:
    QString m_path;
    QPlainTextEdit* m_editor;
    std::function<void(const QString&)> m_report;
};

} // namespace quarvo
