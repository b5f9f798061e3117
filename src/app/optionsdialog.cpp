/*
 * Shows two check boxes seeded from AppContext and, on OK, writes them back to the context and to
 * the settings record in the database. Cancel changes neither; F1 opens the Options help topic.
 */
#include "optionsdialog.h"
#include "core/appcontext.h"
#include "core/helptopics.h"
#include "runs/settingsrecord.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

OptionsDialog::OptionsDialog(AppContext& state, QWidget* parent)
    : QDialog(parent), m_state(state), m_showGettingStarted(new QCheckBox(tr("Show Getting Started Screen"))),
      m_hideRuntimeDisplay(new QCheckBox(tr("Hide Runtime Processing Display")))
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    setModal(true);
    m_showGettingStarted->setObjectName(QStringLiteral("chkopen"));
    m_hideRuntimeDisplay->setObjectName(QStringLiteral("Chkshow"));
    m_showGettingStarted->setAccessibleName(QStringLiteral("Show Getting Started Screen"));
    m_hideRuntimeDisplay->setAccessibleName(QStringLiteral("Hide Runtime Processing Display"));
    // Only showGettingStarted equal to 1 and runWindowStyle equal to Hidden show as checked; any
    // other value leaves the box clear.
    m_showGettingStarted->setChecked(state.showGettingStarted == 1);
    m_hideRuntimeDisplay->setChecked(state.runWindowStyle == RunWindowStyle::Hidden);

    auto* frame = new QGroupBox(tr("Application Options"), this);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_showGettingStarted);
    frameLayout->addWidget(m_hideRuntimeDisplay);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("&OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    ok->setAccessibleName(QStringLiteral("OK"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &OptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &OptionsDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(buttons);
    // Width at least 360 pixels, height from the layout, and fixed so the dialog cannot be
    // resized.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

void OptionsDialog::accept()
{
    // The context is updated before saving; an unchecked box means Console, and the style is
    // stored as its integer value.
    m_state.runWindowStyle = m_hideRuntimeDisplay->isChecked() ? RunWindowStyle::Hidden : RunWindowStyle::Console;
    m_state.showGettingStarted = m_showGettingStarted->isChecked() ? 1 : 0;
    settings::saveOptions(m_state.database(), m_state.showGettingStarted, static_cast<int>(m_state.runWindowStyle));
    QDialog::accept();
}

void OptionsDialog::keyPressEvent(QKeyEvent* event)
{
    // F1 is consumed here; every other key goes to QDialog, so Escape and Enter still work.
    if (event->key() == Qt::Key_F1) {
        m_state.ui().showHelpTopic(m_state.helpFolder(), QString::fromLatin1(help::kOptions));
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace quarvo
