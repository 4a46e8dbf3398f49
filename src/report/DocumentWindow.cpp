#include "report/DocumentWindow.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

DocumentWindow::DocumentWindow(AppContext &ctx, const QString &caption, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_text(new QTextEdit(this))
    , m_html(caption.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)
             || caption.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
{
    setObjectName(QStringLiteral("frmDocument"));
    setWindowTitle(caption);
    m_text->setObjectName(QStringLiteral("rtfText"));
    // Logs and reports line up in columns.
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setLineWrapMode(QTextEdit::NoWrap);
    if (m_html) {
        m_text->setAcceptRichText(true);
        m_text->setHtml(text);
    } else {
        m_text->setAcceptRichText(false);
        m_text->setPlainText(text);
    }
    // Only a change after loading counts.
    connect(m_text, &QTextEdit::textChanged, this, [this] { m_askForSave = true; });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    resize(600, 400);
}

QString DocumentWindow::text() const
{
    return m_html ? m_text->toHtml() : m_text->toPlainText();
}

QSize DocumentWindow::textSize() const
{
    // The text does not wrap, so its layout is as wide as its longest line; the box's frame
    // comes around it, and a pixel each way against rounding.
    const QSizeF text = m_text->document()->size();
    const int frame = 2 * m_text->frameWidth() + 2;
    return QSize(int(std::ceil(text.width())) + frame, int(std::ceil(text.height())) + frame);
}

std::unique_ptr<QTextDocument> DocumentWindow::printableDocument() const
{
    const QTextCursor cursor = m_text->textCursor();
    if (!cursor.hasSelection())
        return std::unique_ptr<QTextDocument>(m_text->document()->clone());
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(m_text->document()->defaultFont());
    QTextCursor(document.get()).insertFragment(cursor.selection());
    return document;
}

void DocumentWindow::closeEvent(QCloseEvent *event)
{
    if (!m_askForSave) {
        event->accept();
        return;
    }
    const int answer = m_ctx.showMessage(m_ctx.langText(228) + windowTitle() + u'?',
                                         Dialogs::YesNoCancel + Dialogs::Exclamation + Dialogs::DefaultButton2,
                                         AppContext::programTitle());
    // Yes closes only once the text is safely written; a failed or cancelled save keeps it.
    if (answer == Dialogs::No || (answer == Dialogs::Yes && save && save()))
        event->accept();
    else
        event->ignore();
}
