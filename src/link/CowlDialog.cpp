/*
 * Gives the cowl windows shared access to the context's session, language texts and messages. It
 * marks a window closed as soon as it finishes.
 */
#include "link/CowlDialog.h"

#include "core/AppContext.h"
#include "link/CowlSession.h"

#include <QAbstractButton>
#include <QSet>

CowlDialog::CowlDialog(AppContext &ctx, const QString &objectName, QWidget *parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(objectName);
}

void CowlDialog::done(int result)
{
    // Set before the base call, so code still waiting on the logger sees closed() at once.
    m_closed = true;
    QDialog::done(result);
}

CowlSession &CowlDialog::session()
{
    return cowlSession(m_ctx);
}

QString CowlDialog::text(int n)
{
    return m_ctx.langText(n);
}

void CowlDialog::message(int n)
{
    m_ctx.showMessage(m_ctx.langText(n));
}

void CowlDialog::assignMnemonics(const QList<QAbstractButton *> &buttons)
{
    QSet<QChar> used;
    for (QAbstractButton *b : buttons) {
        QString caption = b->text();
        if (caption.contains(QLatin1Char('&')))
            continue;
        for (int i = 0; i < caption.size(); ++i) {
            // Letters are compared in lower case. With Copy first, Close cannot take c and gets
            // its l instead.
            const QChar c = caption.at(i).toLower();
            if (c.isLetterOrNumber() && !used.contains(c)) {
                used.insert(c);
                caption.insert(i, QLatin1Char('&'));
                b->setText(caption);
                break;
            }
        }
    }
}
