/*
 * Edits a DateForm. The date box and the Do All check start from the form; OK copies them back
 * into it and runs the given accept function, whose result decides whether the dialog closes.
 */
#include "survey/DateDialog.h"

#include "survey/BulkEdits.h"
#include "widgets/DialogButtons.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

DateDialog::DateDialog(DateForm &form, std::function<bool(DateForm &)> accept, QWidget *parent)
    : QDialog(parent)
    , m_form(form)
    , m_accept(std::move(accept))
    , m_date(new QLineEdit(form.date, this))
    , m_doAll(new QCheckBox(form.texts.doAll, this))
{
    setObjectName(QStringLiteral("DateDialog"));
    setWindowTitle(form.texts.title);
    m_date->setObjectName(QStringLiteral("TxtDate"));
    m_doAll->setObjectName(QStringLiteral("ChkDoAll"));
    m_doAll->setChecked(form.doAll);

    auto *fields = new QFormLayout;
    fields->addRow(form.texts.date, m_date);
    fields->addRow(m_doAll);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(okCancelButtons(this, form.texts.ok, form.texts.cancel, [this] { return readAndAccept(); }));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_date->selectAll();
    m_date->setFocus();
}

bool DateDialog::readAndAccept()
{
    m_form.date = m_date->text();
    m_form.doAll = m_doAll->isChecked();
    const bool accepted = m_accept(m_form);
    // The accept function may rewrite the date, so the box is refreshed even when the date is
    // refused and the dialog stays open.
    m_date->setText(m_form.date); // as the check left it: trimmed
    return accepted;
}
