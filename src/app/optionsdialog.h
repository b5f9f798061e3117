#pragma once
// frmOptions: the two start-up options of the settings record.

#include <QDialog>

class QCheckBox;

namespace quarvo {

class AppContext;

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit OptionsDialog(AppContext& state, QWidget* parent = nullptr);

    // OK: the options change at once and the settings record follows.
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AppContext& m_state;
    QCheckBox* m_showGettingStarted;
    QCheckBox* m_hideRuntimeDisplay;
};

} // namespace quarvo
