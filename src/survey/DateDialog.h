#pragma once

#include <QDialog>
#include <functional>

struct DateForm;
class QCheckBox;
class QLineEdit;

// The Edit Date dialog: a deployed date for the selected logger, or for all of them.
class DateDialog : public QDialog
{
    Q_OBJECT
public:
    DateDialog(DateForm &form, std::function<bool(DateForm &)> accept, QWidget *parent = nullptr);

private:
    bool readAndAccept();

    DateForm &m_form;
    std::function<bool(DateForm &)> m_accept;
    QLineEdit *m_date;
    QCheckBox *m_doAll;
};
