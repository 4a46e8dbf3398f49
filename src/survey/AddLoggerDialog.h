#pragma once

#include <QDialog>

class QLineEdit;

// Asks for the serial number of a new logger. OK keeps what was typed, Cancel leaves the
// serial empty.
class AddLoggerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AddLoggerDialog(const QString &prompt, QWidget *parent = nullptr);
    QString serial() const { return m_serial; }

private:
    QLineEdit *m_serialBox;
    QString m_serial;
};
