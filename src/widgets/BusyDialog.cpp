/*
 * A modal box that waits on outside work. wait() asks done once and returns straight away if the
 * work is already over. Otherwise it starts a timer and runs exec; poll calls done every pollMs
 * milliseconds and accepts the dialog once done is true. Cancel rejects. Show and hide set and
 * restore an override cursor, and m_cursorSet pairs them.
 */
#include "widgets/BusyDialog.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

BusyDialog::BusyDialog(const QString &caption, const QString &text, const QString &cancelText,
                       std::function<bool()> done, QWidget *parent)
    : QDialog(parent), m_done(std::move(done)), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmBusy"));
    setWindowTitle(caption);
    setModal(true);

    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("lblCommand"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("barBusy"));
    // With a range of 0 to 0, the bar runs as a busy indicator with no end.
    bar->setRange(0, 0); // moves without a known end
    bar->setTextVisible(false);
    auto *cancel = new QPushButton(cancelText, this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // As the default button, Cancel is pressed by Return too.
    cancel->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    setMinimumWidth(460);

    m_timer->setInterval(pollMs);
    connect(m_timer, &QTimer::timeout, this, &BusyDialog::poll);
}

bool BusyDialog::wait()
{
    // Work that is over before the box would show needs no box.
    if (m_done())
        return true;
    // The timer runs only while exec does, so done is never polled while the box is not showing.
    m_timer->start();
    const int result = exec();
    m_timer->stop();
    // Only accept() from poll gives Accepted; Cancel, Escape and the close box all give false.
    return result == QDialog::Accepted;
}

void BusyDialog::poll()
{
    if (m_done())
        accept();
}

void BusyDialog::showEvent(QShowEvent *event)
{
    // The busy pointer, with an arrow still to press Cancel with.
    if (!m_cursorSet) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_cursorSet = true;
    }
    QDialog::showEvent(event);
}

void BusyDialog::hideEvent(QHideEvent *event)
{
    // Override cursors stack, so each one set in showEvent is restored exactly once, and a hide
    // without a show restores nothing.
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
    QDialog::hideEvent(event);
}
