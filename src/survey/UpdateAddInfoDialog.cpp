/*
 * A fixed-size dialog with one labelled line edit, prefilled from form.text, that asks for
 * additional information. When Add is pressed, the edited text is written back into the form, and
 * the accept callback's bool result is returned to okCancelButtons.
 */
#include "survey/UpdateAddInfoDialog.h"

#include "core/LoggerRecord.h"
#include "survey/BulkEdits.h"
#include "widgets/DialogButtons.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

UpdateAddInfoDialog::UpdateAddInfoDialog(AddInfoForm &form, std::function<bool(AddInfoForm &)> accept, QWidget *parent)
    : QDialog(parent)
    , m_form(form)
    , m_accept(std::move(accept))
    , m_text(new QLineEdit(form.text, this))
{
    setObjectName(QStringLiteral("frmUpdateAddInfo"));
    setWindowTitle(form.texts.title);
    m_text->setObjectName(QStringLiteral("txtAdditionalInformation"));
    // No more than a survey file keeps.
    m_text->setMaxLength(LoggerRecord::MaxUserComments);
    // About 50 average characters wide, whatever the current font.
    m_text->setMinimumWidth(m_text->fontMetrics().averageCharWidth() * 50);
    auto *label = new QLabel(form.texts.label, this);
    label->setObjectName(QStringLiteral("lblAdditionalInformation"));
    label->setBuddy(m_text);

    QDialogButtonBox *buttons = okCancelButtons(this, form.texts.add, form.texts.cancel, [this] {
        // form.text changes only here, when Add is pressed; until then the form keeps the text it
        // came with.
        m_form.text = m_text->text();
        return m_accept(m_form);
    });
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdAdd"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    // The dialog keeps its layout's size and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_text->setFocus();
}
