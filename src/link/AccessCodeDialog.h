#pragma once

#include <QDialog>

class QLineEdit;

// The access-code dialog: one masked box; Enter takes the code and closes the dialog, any
// other way of closing it leaves no code.
class AccessCodeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AccessCodeDialog(const QString &caption, QWidget *parent = nullptr);

    QString stringPassword() const { return m_password; }

private:
    QLineEdit *m_box;
    QString m_password;
};
