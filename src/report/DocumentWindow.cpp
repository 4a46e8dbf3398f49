#include "report/DocumentWindow.h"

#include <QFontDatabase>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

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

QSize DocumentWindow::textSize() const
{
    // The text does not wrap, so its layout is as wide as its longest line; the box's frame
    // comes around it, and a pixel each way against rounding.
    const QSizeF text = m_text->document()->size();
    const int frame = 2 * m_text->frameWidth() + 2;
    return QSize(int(std::ceil(text.width())) + frame, int(std::ceil(text.height())) + frame);
}
