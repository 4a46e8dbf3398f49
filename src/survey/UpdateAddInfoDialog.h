#pragma once

#include <QDialog>
#include <functional>

struct AddInfoForm;
class QLineEdit;

// Asks for the one additional-information text every logger of a survey is to get.
class UpdateAddInfoDialog : public QDialog
{
    Q_OBJECT
public:
    UpdateAddInfoDialog(AddInfoForm &form, std::function<bool(AddInfoForm &)> accept, QWidget *parent = nullptr);

private:
    AddInfoForm &m_form;
    std::function<bool(AddInfoForm &)> m_accept;
    QLineEdit *m_text;
};
