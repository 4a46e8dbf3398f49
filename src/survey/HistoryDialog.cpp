/*
 * Edits one history reading in four text boxes (date, status, level, spread) that start from the
 * given row. OK gathers the boxes into a ReadingTexts and lets the accept function check it and
 * possibly change it. Only then is it stored as reading() and the dialog closed; Cancel leaves
 * reading() as the row passed in.
 */
#include "survey/HistoryDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

HistoryDialog::HistoryDialog(const ReadingDialogCaptions &captions, const ReadingTexts &row,
                             std::function<bool(ReadingTexts &)> accept, QWidget *parent)
    : QDialog(parent)
    , m_accept(std::move(accept))
    , m_date(new QLineEdit(row.date, this))
    , m_status(new QLineEdit(row.status, this))
    , m_level(new QLineEdit(row.level, this))
    , m_spread(new QLineEdit(row.spread, this))
    , m_reading(row)
{
    setObjectName(QStringLiteral("HistoryDialog"));
    setWindowTitle(captions.title);
    m_date->setObjectName(QStringLiteral("txtDate"));
    m_date->setPlaceholderText(QStringLiteral("0000/00/00"));
    m_status->setObjectName(QStringLiteral("txtStatus"));
    m_level->setObjectName(QStringLiteral("txtLevel"));
    m_spread->setObjectName(QStringLiteral("txtSpread"));
    // Status is upper-cased as it is typed, with the cursor put back, because setText moves it to
    // the end. setText does not send textEdited, so this does not run again.
    connect(m_status, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int cursor = m_status->cursorPosition();
        m_status->setText(text.toUpper());
        m_status->setCursorPosition(cursor);
    });

    auto *form = new QFormLayout;
    form->addRow(captions.date, m_date);
    form->addRow(captions.status, m_status);
    form->addRow(captions.level, m_level);
    form->addRow(captions.spread, m_spread);

    auto *ok = new QPushButton(captions.ok, this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(captions.cancel, this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(ok, &QPushButton::clicked, this, &HistoryDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    m_date->setFocus();
}

void HistoryDialog::okClicked()
{
    ReadingTexts typed{m_date->text(), m_status->text(), m_level->text(), m_spread->text()};
    // The accept function gets the typed copy by reference, so any change it makes is what gets
    // stored; a refusal leaves the boxes and m_reading as they were.
    if (!m_accept(typed))
        return;
    m_reading = typed;
    accept();
}
