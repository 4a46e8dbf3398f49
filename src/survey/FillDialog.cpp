/*
 * Edits a FillForm. Four named line edits and a grid checkbox are filled from the form when the
 * dialog is built. OK copies every box back into the form and then calls the accept function,
 * which parses and checks the texts. Beyond lengths and the grid mask, nothing is checked here,
 * and the form holds the text as typed.
 */
#include "survey/FillDialog.h"

#include "survey/BulkEdits.h"
#include "widgets/DialogButtons.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Makes a line edit owned by parent and gives it the object name.
QLineEdit *namedBox(const char *name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

FillDialog::FillDialog(FillForm &form, std::function<bool(FillForm &)> accept, QWidget *parent)
    : QDialog(parent)
    , m_form(form)
    , m_accept(std::move(accept))
    , m_serial(namedBox("TxtSerial", this))
    , m_number(namedBox("TxtNum", this))
    , m_increment(namedBox("TxtIncr", this))
    , m_gridRef(namedBox("txtGridRef", this))
    , m_useGrid(new QCheckBox(form.texts.useGrid, this))
{
    setObjectName(QStringLiteral("FillDialog"));
    setWindowTitle(form.texts.title);
    // The serial and count boxes take at most eight characters, as many as the largest count,
    // 99999999, has.
    m_serial->setMaxLength(8);
    m_number->setMaxLength(8);
    // One digit more than the largest increment, so that a number too large is refused
    // rather than cut to one that fits.
    m_increment->setMaxLength(8);
    // The grid reference is limited to up to eight digits, matching the form's default text.
    m_gridRef->setInputMask(QStringLiteral("99999999"));
    m_useGrid->setObjectName(QStringLiteral("CheckBoxUseGrid"));

    auto *numbers = new QFormLayout;
    numbers->addRow(form.texts.serial, m_serial);
    numbers->addRow(form.texts.number, m_number);
    numbers->addRow(form.texts.increment, m_increment);

    auto *grid = new QGroupBox(form.texts.gridFrame, this);
    grid->setObjectName(QStringLiteral("FrameGrid"));
    auto *gridLayout = new QFormLayout(grid);
    gridLayout->addRow(form.texts.startAt, m_gridRef);
    gridLayout->addRow(m_useGrid);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(numbers);
    layout->addWidget(grid);
    layout->addWidget(okCancelButtons(this, form.texts.ok, form.texts.cancel, [this] { return readAndAccept(); }));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    showForm();
    m_serial->setFocus();
}

void FillDialog::showForm()
{
    m_serial->setText(m_form.serial);
    m_number->setText(m_form.number);
    m_increment->setText(m_form.increment);
    m_gridRef->setText(m_form.gridRef);
    m_useGrid->setChecked(m_form.useGrid);
}

bool FillDialog::readAndAccept()
{
    // Every field is copied, including the grid ones, so a refused form still holds what was
    // typed.
    m_form.serial = m_serial->text();
    m_form.number = m_number->text();
    m_form.increment = m_increment->text();
    m_form.gridRef = m_gridRef->text();
    m_form.useGrid = m_useGrid->isChecked();
    return m_accept(m_form);
}
