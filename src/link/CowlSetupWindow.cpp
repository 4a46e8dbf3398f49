/*
 * Builds the cowl set-up dialog and drives the program's shared session from its buttons: connect,
 * disconnect, sleep, and three actions that each open a child window on the connected logger. Each
 * action checks the session's link, and refreshLinkState then sets the buttons and status from
 * whether the link is open. Whenever the event loop runs (processEvents, a blocking connect, a
 * message or a modal child), the window may be deleted or closed meanwhile, so the code holds a
 * QPointer and returns at once if it is gone or closed() reports it closed. Closing the window by
 * any route closes the link through done.
 */
#include "link/CowlSetupWindow.h"

#include "core/AppContext.h"
#include "link/CowlGraphWindow.h"
#include "link/CowlReadWindow.h"
#include "link/CowlSensorWindow.h"
#include "link/CowlSession.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Auto-default is off so that focusing a button does not make it the default; Enter then goes only
// to m_connect, the one made default below.
QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

CowlSetupWindow::CowlSetupWindow(AppContext &ctx, QWidget *parent)
    : CowlDialog(ctx, QStringLiteral("frmCowlSetup"), parent)
    , m_status(new QLabel(this))
    , m_connect(button(text(580), "cmdConnect", this))
    , m_disconnect(button(text(581), "cmdDisconnect", this))
    , m_read(button(text(582), "cmdReadLogger", this))
    , m_sensor(button(text(578), "cmdCheckSensor", this))
    , m_graph(button(text(586), "cmdGetGraph", this))
    , m_sleep(button(text(593), "cmdSleep", this))
    , m_close(button(text(579), "cmdClose", this))
{
    setWindowTitle(text(587));

    auto *portFrame = new QGroupBox(text(577), this);
    portFrame->setObjectName(QStringLiteral("fraPort"));
    auto *portLayout = new QVBoxLayout(portFrame);
    // Ports 1-4 are the only numbers portDevice maps; m_ports keeps the options in that order, so
    // chosenPort can return index + 1.
    for (int port = 1; port <= 4; ++port) {
        // The device shown beside the old name, since a port here is a device path.
        const QString device = CowlSession::portDevice(ctx.store, port);
        auto *option = new QRadioButton(QStringLiteral("COM&%1").arg(port), portFrame);
        option->setObjectName(QStringLiteral("optCOM%1").arg(port));
        option->setToolTip(device);
        auto *row = new QHBoxLayout;
        row->addWidget(option);
        auto *deviceLabel = new QLabel(device, portFrame);
        deviceLabel->setEnabled(false);
        row->addWidget(deviceLabel, 1);
        portLayout->addLayout(row);
        m_ports.append(option);
    }
    // Port 1 starts checked, so a connect needs no earlier choice.
    m_ports[0]->setChecked(true);

    auto *statusFrame = new QGroupBox(text(165), this);
    statusFrame->setObjectName(QStringLiteral("fraStatus"));
    auto *statusLayout = new QVBoxLayout(statusFrame);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    // The label is sized for text 568 with the longest suffix connectLogger shows (" ...") plus a
    // 20-pixel margin; with the fixed-size layout below, the dialog does not grow as the dots are
    // added.
    m_status->setMinimumWidth(m_status->fontMetrics().horizontalAdvance(text(568) + QStringLiteral(" ...")) + 20);
    statusLayout->addWidget(m_status);

    auto *left = new QVBoxLayout;
    left->addWidget(portFrame);
    left->addWidget(statusFrame);
    left->addStretch(1);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_connect, m_disconnect, m_read, m_sensor, m_graph, m_sleep})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    assignMnemonics({m_connect, m_disconnect, m_read, m_sensor, m_graph, m_sleep, m_close});
    m_connect->setDefault(true);

    connect(m_connect, &QPushButton::clicked, this, &CowlSetupWindow::connectLogger);
    connect(m_disconnect, &QPushButton::clicked, this, &CowlSetupWindow::disconnectLogger);
    connect(m_read, &QPushButton::clicked, this, &CowlSetupWindow::readLogger);
    connect(m_sensor, &QPushButton::clicked, this, &CowlSetupWindow::checkSensor);
    connect(m_graph, &QPushButton::clicked, this, &CowlSetupWindow::getGraph);
    connect(m_sleep, &QPushButton::clicked, this, &CowlSetupWindow::sleepLogger);
    // The link is closed and the status refreshed before close(); done closes it again if it is
    // still open.
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (session().isLinkOpen())
            session().closeLink();
        refreshLinkState();
        close();
    });
    // The session is program-wide and may already be connected, so the first state comes from it
    // rather than being assumed closed.
    refreshLinkState();
}

QString CowlSetupWindow::statusText() const
{
    return m_status->text();
}

void CowlSetupWindow::setStatus(int n, const QString &suffix)
{
    m_status->setText(text(n) + suffix);
    emit statusChanged(m_status->text());
}

void CowlSetupWindow::setLoggerButtons(bool enabled)
{
    for (QPushButton *b : {m_disconnect, m_read, m_sensor, m_graph, m_sleep})
        b->setEnabled(enabled);
}

// Connect is enabled only while the link is closed, and the logger buttons only while it is open;
// the status is 567 when open and 566 when closed.
void CowlSetupWindow::refreshLinkState()
{
    const bool open = session().isLinkOpen();
    m_connect->setEnabled(!open);
    setLoggerButtons(open);
    setStatus(open ? 567 : 566);
}

// Gives 0 when no option is checked; connectLogger then counts the attempt as failed without
// touching the link.
int CowlSetupWindow::chosenPort() const
{
    for (int i = 0; i < m_ports.size(); ++i)
        if (m_ports[i]->isChecked())
            return i + 1;
    return 0;
}

void CowlSetupWindow::connectLogger()
{
    if (session().isLinkOpen()) {
        m_ctx.showMessage(QStringLiteral("Already connected"));
        return;
    }
    QPointer<CowlSetupWindow> self(this);
    // A second click while an attempt waits would only be refused; the button says so.
    m_connect->setEnabled(false);
    QString suffix = QStringLiteral(" .");
    bool connected = false;
    // At most three attempts, ending early on success; the status shows 568 with " .", " .." and
    // then " ..." as the suffix grows.
    for (int attempt = 0; attempt < 3 && !connected; ++attempt) {
        setCursor(Qt::WaitCursor);
        setStatus(568, suffix);
        // Lets the wait cursor and status paint before connectCowl blocks; the window can be
        // closed during this call.
        QApplication::processEvents();
        if (!self || closed())
            return;
        const int port = chosenPort();
        if (port != 0)
            connected = session().connectCowl(port);
        if (!self || closed())
            return;
        unsetCursor();
        suffix += QLatin1Char('.');
    }
    if (connected) {
        refreshLinkState();
        setStatus(567);
        return;
    }
    m_connect->setEnabled(true);
    message(561);
    // message may run its own event loop, in which the window can be closed.
    if (!self || closed())
        return;
    setStatus(565);
    unsetCursor();
}

void CowlSetupWindow::disconnectLogger()
{
    if (session().isLinkOpen()) {
        session().closeLink();
        setStatus(566);
    } else {
        m_ctx.showMessage(QStringLiteral("Already disconnected"));
    }
    refreshLinkState();
}

// In the busy case, statusBeforeMessage decides whether status 567 is shown before or after
// message 561; Read Logger passes true, Check Sensor and Get Graph pass false.
void CowlSetupWindow::openChild(int statusText, bool statusBeforeMessage, const std::function<void()> &open)
{
    QPointer<CowlSetupWindow> self(this);
    if (!session().waitWhileBusy()) {
        if (!self || closed())
            return;
        if (statusBeforeMessage)
            setStatus(567);
        message(561);
        if (!statusBeforeMessage)
            setStatus(567);
        refreshLinkState();
        return;
    }
    // The logger buttons stay disabled while the child runs its event loop, so this window cannot
    // start another exchange beside the child's.
    disableLoggerButtons();
    setStatus(statusText);
    QApplication::processEvents();
    if (!self || closed())
        return;
    open();
    if (!self || closed())
        return;
    // Enabling first and then calling refreshLinkState lets the link's real state win; if the
    // child's work left the link closed, the logger buttons end up disabled again.
    enableLoggerButtons();
    setStatus(567);
    QApplication::processEvents();
    if (!self || closed())
        return;
    refreshLinkState();
}

void CowlSetupWindow::readLogger()
{
    openChild(572, true, [this] {
        CowlReadWindow child(m_ctx, this);
        child.setOwner(this);
        // The child is shown only if load succeeds; otherwise openChild just restores the buttons
        // and status.
        if (child.load())
            runChild(child);
    });
}

void CowlSetupWindow::checkSensor()
{
    openChild(573, false, [this] {
        CowlSensorWindow child(m_ctx, this);
        child.setOwner(this);
        runChild(child);
    });
}

void CowlSetupWindow::getGraph()
{
    openChild(574, false, [this] {
        CowlGraphWindow child(m_ctx, this);
        child.setOwner(this);
        if (child.load())
            runChild(child);
    });
}

void CowlSetupWindow::sleepLogger()
{
    QPointer<CowlSetupWindow> self(this);
    // If the session stays busy, nothing is sent and no message is shown; the buttons are still
    // refreshed.
    if (session().waitWhileBusy()) {
        disableLoggerButtons();
        const bool ok = session().putLoggerToSleep();
        if (!self || closed())
            return;
        message(ok ? 594 : 595);
    }
    if (!self || closed())
        return;
    refreshLinkState();
}

void CowlSetupWindow::done(int result)
{
    // However the window goes, it leaves no link open behind it.
    if (session().isLinkOpen())
        session().closeLink();
    // Status 566 is also emitted through statusChanged as the window goes.
    setStatus(566);
    CowlDialog::done(result);
}
