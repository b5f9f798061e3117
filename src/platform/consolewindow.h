#pragma once
// The console window of a batch file run in the visible style: it shows the
// output as it comes and closes when the batch file has ended.

#include <QWidget>

class QPlainTextEdit;
class QProcess;

namespace quarvo {

class ConsoleWindow : public QWidget {
    Q_OBJECT
public:
    explicit ConsoleWindow(const QString& title, QWidget* parent = nullptr);
    void follow(QProcess* process);

private:
    QPlainTextEdit* m_output;
};

} // namespace quarvo
