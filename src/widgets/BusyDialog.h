#pragma once

#include <QDialog>
#include <functional>

class QTimer;

// A modal box that stays up while outside work runs: a text (what is being waited for), a
// moving bar and one Cancel button. It asks done a few times a second and closes itself
// once the work is over; Cancel, Escape or the close box give up waiting.
class BusyDialog : public QDialog
{
    Q_OBJECT
public:
    BusyDialog(const QString &caption, const QString &text, const QString &cancelText,
               std::function<bool()> done, QWidget *parent = nullptr);

    // Shows the box until the work is over (true) or the user gives up (false).
    bool wait();

    static constexpr int pollMs = 100;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void poll();

    std::function<bool()> m_done;
    QTimer *m_timer;
    bool m_cursorSet = false;
};
