/*
 * Builds the logger read window: an information group with Update buttons, a status group and
 * Close. load fills every box from one readLoggerSettings pass. Each Update checks the access code
 * when the distributor needs one, disables all Updates, writes one group through the shared
 * session, reads it back and shows what the logger now holds. Session waits let the program's
 * events run, so each step keeps a QPointer to the window and stops quietly when the window was
 * deleted or closed meanwhile. A failed exchange shows message 561.
 */
#include "link/CowlReadWindow.h"

#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "link/CowlAccess.h"
#include "link/CowlSession.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A named line edit; the read-only ones only show what the logger reported.
QLineEdit *box(const char *name, QWidget *parent, bool readOnly = false)
{
    auto *b = new QLineEdit(parent);
    b->setObjectName(QLatin1String(name));
    b->setReadOnly(readOnly);
    return b;
}

// A picker for the dates a logger can hold: a signed 32-bit count of seconds from 1970.
QDateTimeEdit *datePicker(const char *name, QWidget *parent)
{
    // The range runs from epoch minus 2^31 seconds to epoch plus 2^31 - 1, so any date the picker
    // accepts converts in CowlSession::loggerSeconds without falling outside the 32-bit range.
    auto *p = new QDateTimeEdit(parent);
    p->setObjectName(QLatin1String(name));
    p->setTimeSpec(Qt::UTC);
    p->setDisplayFormat(CowlReadWindow::dateFormat());
    const QDateTime epoch(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
    p->setDateTimeRange(epoch.addSecs(std::numeric_limits<qint32>::min()),
                        epoch.addSecs(std::numeric_limits<qint32>::max()));
    return p;
}

// The picker's fields as a logger date (no zone: the fields are what the logger keeps).
QDateTime fieldsOf(const QDateTime &d)
{
    // Keeps the date and time fields and labels them UTC, so 10:00 local stays 10:00 instead of
    // being shifted by the zone offset.
    return QDateTime(d.date(), d.time(), Qt::UTC);
}

} // namespace

// Every child is parented to the window, so Qt deletes them with it.
CowlReadWindow::CowlReadWindow(AppContext &ctx, QWidget *parent)
    : CowlDialog(ctx, QStringLiteral("frmCowlRead"), parent)
    , m_firmware(box("txtFirmware", this, true))
    , m_serial(box("txtSerNum", this))
    , m_date(datePicker("dtpDate", this))
    , m_resetTime(new QToolButton(this))
    , m_leakRate(box("txtLeakRate", this))
    , m_noLeakRate(box("txtNoLeakRate", this))
    , m_lastReset(datePicker("dtpLastReset", this))
    , m_leakStatus(box("txtLeakStatus", this, true))
    , m_battery(box("txtBattery", this, true))
    , m_close(new QPushButton(text(579), this))
{
    setWindowTitle(text(592));
    // The default pause runs a local event loop for ms milliseconds, so the window keeps
    // repainting during the wait; tests can swap it for a no-op.
    pause = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    // Eight characters matches the zero-padded serial read back from the logger.
    m_serial->setMaxLength(8);
    // The last reset time is only reported by the logger and has no Update, so it is read-only and
    // has no spin buttons.
    m_lastReset->setReadOnly(true);
    m_lastReset->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_resetTime->setObjectName(QStringLiteral("ResetTime"));
    m_resetTime->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_resetTime->setToolTip(text(731));
    // Four Update buttons carrying indices 0, 1, 2 and 4, with no button for 3. m_updates holds
    // them in that order, so m_updates[3] carries index 4 and sits in the logging-days row.
    for (int index : {0, 1, 2, 4}) {
        auto *b = new QPushButton(text(558), this);
        b->setObjectName(QStringLiteral("cmdUpdate%1").arg(index));
        // Without this, pressing Enter in a box could trigger an Update.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, index] { runUpdate(index); });
        m_updates.append(b);
    }
    m_close->setObjectName(QStringLiteral("cmdClose"));
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_resetTime, &QToolButton::clicked, this, &CowlReadWindow::resetTime);

    // Makes a translated label; the buddy lets its mnemonic move focus to that field.
    auto label = [this](int n, QWidget *buddy = nullptr) {
        auto *l = new QLabel(text(n), this);
        if (buddy)
            l->setBuddy(buddy);
        return l;
    };

    auto *info = new QGroupBox(text(576), this);
    info->setObjectName(QStringLiteral("fraInformation"));
    auto *grid = new QGridLayout(info);
    int row = 0;
    grid->addWidget(label(562, m_firmware), row, 0);
    grid->addWidget(m_firmware, row++, 1);
    grid->addWidget(label(548, m_serial), row, 0);
    grid->addWidget(m_serial, row, 1);
    grid->addWidget(m_updates[0], row++, 3);
    grid->addWidget(label(549, m_date), row, 0);
    grid->addWidget(m_date, row, 1);
    grid->addWidget(m_resetTime, row, 2);
    grid->addWidget(m_updates[1], row++, 3);
    grid->addWidget(label(550, m_leakRate), row, 0);
    grid->addWidget(m_leakRate, row, 1);
    grid->addWidget(label(552), row++, 2);
    grid->addWidget(label(551, m_noLeakRate), row, 0);
    grid->addWidget(m_noLeakRate, row, 1);
    grid->addWidget(label(552), row, 2);
    // The rates Update spans both rate rows, because one click writes both rates.
    grid->addWidget(m_updates[2], row - 1, 3, 2, 1, Qt::AlignVCenter);
    ++row;
    auto *days = new QHBoxLayout;
    // Text 554 gives the day letters separated by spaces; when it has fewer than seven, the
    // missing days show their index, so day 5 of a five-letter list reads 5.
    const QStringList letters = text(554).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int d = 0; d < 7; ++d) {
        auto *day = new QCheckBox(d < letters.size() ? letters[d] : QString::number(d), this);
        day->setObjectName(QStringLiteral("chkDay%1").arg(d));
        days->addWidget(day);
        m_days.append(day);
    }
    days->addStretch(1);
    grid->addWidget(label(553, m_days[0]), row, 0);
    grid->addLayout(days, row, 1, 1, 2);
    grid->addWidget(m_updates[3], row++, 3);
    grid->setColumnStretch(1, 1);

    auto *status = new QGroupBox(text(165), this);
    status->setObjectName(QStringLiteral("fraStatus"));
    auto *statusGrid = new QGridLayout(status);
    statusGrid->addWidget(label(555, m_lastReset), 0, 0);
    statusGrid->addWidget(m_lastReset, 0, 1);
    statusGrid->addWidget(label(556, m_leakStatus), 1, 0);
    statusGrid->addWidget(m_leakStatus, 1, 1);
    statusGrid->addWidget(label(557, m_battery), 2, 0);
    statusGrid->addWidget(m_battery, 2, 1);
    statusGrid->setColumnStretch(1, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(status);
    layout->addLayout(bottom);
    // The window takes the size its contents need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    assignMnemonics({m_close});
}

bool CowlReadWindow::load()
{
    QPointer<CowlReadWindow> self(this);
    CowlLoggerSettings s;
    // The stop check runs between reads, so closing the window while loading ends the pass at the
    // next read.
    const bool ok = readLoggerSettings(session(), s, [&] { return !self || closed(); });
    // Checked before the ok result: a window that went away shows no message.
    if (!self || closed())
        return false;
    if (!ok) {
        message(561);
        return false;
    }
    showSettings(s);
    return true;
}

void CowlReadWindow::showSettings(const CowlLoggerSettings &s)
{
    m_firmware->setText(CowlAccess::firmwareText(s.firmwareMajor, s.firmwareMinor));
    // Keeps the box within the eight characters it accepts.
    m_serial->setText(s.serial.left(8));
    m_date->setDateTime(s.clock);
    m_leakRate->setText(QString::number(s.leakRate));
    m_noLeakRate->setText(QString::number(s.noLeakRate));
    for (int d = 0; d < 7; ++d)
        m_days[d]->setChecked(s.loggingDays[d]);
    m_lastReset->setDateTime(s.lastReset);
    m_leakStatus->setText(s.leakStatus);
    // No voltage can be worked out of a battery byte of 255: the box stays empty.
    m_battery->setText(s.batteryVolts ? QString::number(double(*s.batteryVolts), 'f', 2) : QString());
}

bool CowlReadWindow::accessAllowed(int update)
{
    // The setting defaults to Varnel when it is not stored; CowlAccess decides from the
    // distributor and the update whether a code is needed.
    const QString distributor = m_ctx.store.readString(QStringLiteral("Distributor"), QStringLiteral("Varnel"));
    if (!CowlAccess::needsAccessCode(distributor, update))
        return true;
    const QString code = m_ctx.dialogs.enterPassword(text(584));
    if (CowlAccess::codeMatches(m_ctx.store, code))
        return true;
    // A wrong code shows 585 and sends nothing.
    message(585);
    return false;
}

void CowlReadWindow::enableUpdateButtons(bool on)
{
    for (QPushButton *b : m_updates)
        b->setEnabled(on);
    m_resetTime->setEnabled(on);
}

// An Update that fails the access check returns before the buttons are disabled.
void CowlReadWindow::runUpdate(int index)
{
    if (!accessAllowed(index))
        return;
    QPointer<CowlReadWindow> self(this);
    // One update at a time: a second click while the logger answers would only be refused.
    enableUpdateButtons(false);
    // When the window went away during the update, the buttons are not touched again.
    bool stillOpen = true;
    switch (index) {
    case CowlAccess::SerialUpdate: stillOpen = updateSerial(); break;
    case CowlAccess::ClockUpdate: stillOpen = updateClock(); break;
    case CowlAccess::RatesUpdate: stillOpen = updateRates(); break;
    case CowlAccess::DaysUpdate: stillOpen = updateDays(); break;
    default: break;
    }
    // self guards against deletion; stillOpen also covers a window that was closed but not
    // deleted.
    if (stillOpen && self)
        enableUpdateButtons(true);
}

bool CowlReadWindow::updateSerial()
{
    const QString typed = m_serial->text();
    // Ignore and Refused both return before anything is sent; Refused shows 570 and then 561.
    switch (CowlAccess::checkSerialText(typed)) {
    case CowlAccess::SerialVerdict::Ignore: return true;
    case CowlAccess::SerialVerdict::Refused:
        message(570);
        message(561);
        return true;
    case CowlAccess::SerialVerdict::Send: break;
    }
    QPointer<CowlReadWindow> self(this);
    QString back;
    // The read-back runs only after a successful write; && keeps it from running otherwise.
    const bool ok = session().writeSerialNumber(typed) && session().readSerialNumber(back);
    if (!self || closed())
        return false;
    if (!ok) {
        message(561);
        return true;
    }
    // Shows the serial as the logger now reports it, not as it was typed.
    m_serial->setText(back.left(8));
    message(569);
    return true;
}

bool CowlReadWindow::updateClock()
{
    // Sends the current time when the picker holds no valid date, otherwise the picker's fields.
    QDateTime date = fieldsOf(m_ctx.clock().now());
    if (m_date->dateTime().isValid())
        date = fieldsOf(m_date->dateTime());
    QPointer<CowlReadWindow> self(this);
    bool ok = session().writeLoggerClock(date);
    // The pause runs only after a good write to a window that is still open, before the clock is
    // read back.
    if (ok && self && !closed())
        pause(1000);
    QDateTime back;
    // A window closed during the pause reads nothing more.
    ok = ok && self && !closed() && session().readLoggerClock(back);
    if (!self || closed())
        return false;
    if (!ok) {
        message(561);
        return true;
    }
    m_date->setDateTime(back);
    message(569);
    return true;
}

bool CowlReadWindow::updateRates()
{
    // Both rates are checked before anything is sent; one bad text blocks both with 730.
    const QString leak = m_leakRate->text();
    const QString noLeak = m_noLeakRate->text();
    // A rate that is not a number of seconds >= 0 would go out as some other rate.
    if (!CowlSession::rateUnitsFromText(leak) || !CowlSession::rateUnitsFromText(noLeak)) {
        message(730);
        return true;
    }
    QPointer<CowlReadWindow> self(this);
    qint32 leakBack = 0, noLeakBack = 0;
    const bool ok = session().writeTransmissionRates(leak, noLeak) && session().readTransmissionRates(leakBack, noLeakBack);
    if (!self || closed())
        return false;
    if (!ok) {
        message(561);
        return true;
    }
    // Shows the read-back rates, which can differ from the typed text. With a multiplier of 5,
    // typing 12 sends floor(12 / 5) = 2 units and reads back 2 × 5 = 10.
    m_leakRate->setText(QString::number(leakBack));
    m_noLeakRate->setText(QString::number(noLeakBack));
    message(569);
    return true;
}

bool CowlReadWindow::updateDays()
{
    // Collects the seven check boxes in order; day d becomes bit d of the byte sent.
    std::array<bool, 7> days{};
    for (int d = 0; d < 7; ++d)
        days[d] = m_days[d]->isChecked();
    QPointer<CowlReadWindow> self(this);
    std::array<bool, 7> back{};
    const bool ok = session().writeLoggingDays(days) && session().readLoggingDays(back);
    if (!self || closed())
        return false;
    if (!ok) {
        message(561);
        return true;
    }
    // The boxes follow the logger's reply, not the state that was sent.
    for (int d = 0; d < 7; ++d)
        m_days[d]->setChecked(back[d]);
    message(569);
    return true;
}

void CowlReadWindow::resetTime()
{
    // Puts the current time into the picker first, so updateClock sends the fields of that time.
    m_date->setDateTime(fieldsOf(m_ctx.clock().now()));
    runUpdate(CowlAccess::ClockUpdate);
}
