/*
 * Shows a small prompt for one logger serial: a label, an eight-digit masked box and OK/Cancel.
 * The serial is copied out only when OK is pressed, so serial() reads empty after Cancel.
 */
#include "survey/AddLoggerDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AddLoggerDialog::AddLoggerDialog(const QString &prompt, QWidget *parent)
    : QDialog(parent)
    , m_serialBox(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmAddNewLogger"));
    setWindowTitle(QStringLiteral("New Logger"));
    auto *label = new QLabel(prompt, this);
    label->setObjectName(QStringLiteral("lblSerial"));
    label->setBuddy(m_serialBox);
    m_serialBox->setObjectName(QStringLiteral("mskSerial"));
    // Each 9 in the mask is an optional digit, so up to eight digits, or fewer, can be typed.
    m_serialBox->setInputMask(QStringLiteral("99999999"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The text is read only on OK and trimmed, so spaces around the digits are not kept.
        m_serial = m_serialBox->text().trimmed();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        m_serial.clear();
        reject();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_serialBox);
    layout->addWidget(buttons);
    m_serialBox->setFocus();
}
