#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

class AppContext;
class CowlSession;
class QAbstractButton;

// What the cowl windows share. Their exchanges let the program's events run, so the user
// may close a window while it waits for the logger; closed() tells the waiting code to
// leave the window alone from then on.
class CowlDialog : public QDialog
{
    Q_OBJECT
public:
    CowlDialog(AppContext &ctx, const QString &objectName, QWidget *parent);

    // Closed itself, or the window that opened it (and owns the link) closed.
    bool closed() const { return m_closed || (m_hasOwner && (!m_owner || m_owner->closed())); }
    // The window whose closing ends this one's work as well.
    void setOwner(CowlDialog *owner)
    {
        m_owner = owner;
        m_hasOwner = true;
    }
    void done(int result) override;

protected:
    CowlSession &session();
    QString text(int n);
    void message(int n);
    // Gives each button a mnemonic on the first letter of its caption no other uses.
    static void assignMnemonics(const QList<QAbstractButton *> &buttons);

    AppContext &m_ctx;

private:
    bool m_closed = false;
    bool m_hasOwner = false;
    QPointer<CowlDialog> m_owner;
};
