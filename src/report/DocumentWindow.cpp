#include "report/DocumentWindow.h"

#include <QFontDatabase>
#include <QTextEdit>
#include <QVBoxLayout>

DocumentWindow::DocumentWindow(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(new QTextEdit(this))
{
    setObjectName(QStringLiteral("frmDocument"));
    m_text->setObjectName(QStringLiteral("rtfText"));
    // Logs and reports line up in columns.
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setLineWrapMode(QTextEdit::NoWrap);
    m_text->setPlainText(text);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    resize(600, 400);
}

QString DocumentWindow::text() const
{
    return m_text->toPlainText();
}
