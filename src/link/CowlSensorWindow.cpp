/*
 * Shows the logger's live sensor level as a bar and a dB label, polled every 100 ms once the
 * window is shown. Each tick asks the shared session for one reading, skips the tick while an
 * earlier exchange still waits, and stops the timer after a failed reading. done stops polling,
 * ends the dialog, then waits for the link to go idle unless a reading was still in flight.
 */
#include "link/CowlSensorWindow.h"

#include "core/AppContext.h"
#include "link/CowlSession.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

CowlSensorWindow::CowlSensorWindow(AppContext &ctx, QWidget *parent)
    : CowlDialog(ctx, QStringLiteral("frmCowlSensor"), parent)
    , m_bar(new QProgressBar(this))
    , m_level(new QLabel(QStringLiteral(" dB"), this))
    , m_timer(new QTimer(this))
{
    setWindowTitle(text(591));
    m_bar->setObjectName(QStringLiteral("pbLevel"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_bar->setMinimumWidth(320);
    m_level->setObjectName(QStringLiteral("lblLevel"));
    // Sized for the widest label, 127.5 dB, which is a sensor byte of 255 at half a dB per step,
    // so the row does not change width as the value changes.
    m_level->setMinimumWidth(m_level->fontMetrics().horizontalAdvance(QStringLiteral("127.5 dB")) + 8);
    m_level->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_timer->setObjectName(QStringLiteral("tmrSensor"));
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &CowlSensorWindow::tick);

    auto *close = new QPushButton(text(546), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto *levelRow = new QHBoxLayout;
    levelRow->addWidget(m_bar, 1);
    levelRow->addWidget(m_level);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(levelRow);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    assignMnemonics({close});
}

QString CowlSensorWindow::levelText(float level)
{
    // Uses the shortest number format: 63.5 gives 63.5 dB and 64.0 gives 64 dB.
    return QString::number(double(level)) + QStringLiteral(" dB");
}

int CowlSensorWindow::barValue(float level)
{
    // Clamps to 0-100 and then rounds half away from zero: 42.5 gives 43, and 127.5 gives 100.
    return int(std::lround(std::clamp(double(level), 0.0, 100.0)));
}

void CowlSensorWindow::showEvent(QShowEvent *event)
{
    CowlDialog::showEvent(event);
    // A window already closed does not start polling.
    if (!closed())
        m_timer->start();
}

void CowlSensorWindow::tick()
{
    // A reading still waiting for the logger owns the wire; this tick is skipped.
    if (closed() || session().waiting())
        return;
    // The reading lets events run, so the window can be closed or deleted before it returns.
    QPointer<CowlSensorWindow> self(this);
    float level = 0;
    const bool ok = session().readSensorLevel(level);
    if (!self || closed())
        return;
    // Stopping the timer before the message keeps later ticks from showing 561 again.
    if (!ok) {
        m_timer->stop();
        message(561);
        return;
    }
    m_bar->setValue(barValue(level));
    m_level->setText(levelText(level));
}

void CowlSensorWindow::done(int result)
{
    m_timer->stop();
    // Whether a reading was in flight is read before the base done runs.
    const bool waiting = session().waiting();
    CowlDialog::done(result);
    // A reading still under way ends by itself and reports to nobody; asking the link now
    // would only be refused.
    if (!waiting && !session().waitWhileBusy())
        m_ctx.showMessage(QStringLiteral("Error"));
}
