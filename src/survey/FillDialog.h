#pragma once

#include <QDialog>
#include <functional>

struct FillForm;
class QCheckBox;
class QLineEdit;

// The Fill dialog: where a run of new loggers starts, how many and how far apart, and
// optionally their grid references. OK hands the typed values to the accept function.
class FillDialog : public QDialog
{
    Q_OBJECT
public:
    FillDialog(FillForm &form, std::function<bool(FillForm &)> accept, QWidget *parent = nullptr);

private:
    void showForm();
    bool readAndAccept();

    FillForm &m_form;
    std::function<bool(FillForm &)> m_accept;
    QLineEdit *m_serial;
    QLineEdit *m_number;
    QLineEdit *m_increment;
    QLineEdit *m_gridRef;
    QCheckBox *m_useGrid;
};
