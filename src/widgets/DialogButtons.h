#pragma once

#include <QString>
#include <functional>

class QDialog;
class QDialogButtonBox;

// The OK and Cancel buttons of the program's own dialogs, named cmdOK and cmdCancel. OK
// runs accepted, which closes the dialog by returning true; Cancel and Escape reject it.
QDialogButtonBox *okCancelButtons(QDialog *dialog, const QString &okText, const QString &cancelText,
                                  std::function<bool()> accepted);
