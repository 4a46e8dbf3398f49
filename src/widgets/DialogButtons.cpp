/*
 * Builds the OK and Cancel button box for a dialog, with the given captions, fixed object names
 * and OK as the default button. OK runs the callback and accepts the dialog only when the callback
 * returns true, so a false result keeps the dialog open. Cancel goes straight to reject.
 */
#include "widgets/DialogButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

QDialogButtonBox *okCancelButtons(QDialog *dialog, const QString &okText, const QString &cancelText,
                                  std::function<bool()> accepted)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setText(okText);
    ok->setDefault(true);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setText(cancelText);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, accepted = std::move(accepted)] {
        if (accepted())
            dialog->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
