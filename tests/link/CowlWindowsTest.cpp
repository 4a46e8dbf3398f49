/*
 * Checks the Cowl access rules and the logger windows: the access code dialog, the setup window's
 * connect, disconnect, sleep and child-window flow, the read window's fields and updates, the
 * sensor window's level display and timer, and the menu entry. Window tests run either on
 * SimWindowFixture, a real serial link to a SimLogger, or on FakeWindowFixture, whose
 * WaitingFakeLink runs a test's whileWaiting hook in the middle of a transfer. That hook lets a
 * test close a window mid-command and then check that no message appears, no button comes back on
 * and the link is closed. Prompts are compared as language texts by number, and many tests also
 * pin the commands the simulator received.
 */
#include "CowlWindowFixtures.h"
#include "WindowFixture.h"
#include "link/AccessCodeDialog.h"
#include "link/CowlAccess.h"
#include "link/CowlReadWindow.h"
#include "link/CowlSensorWindow.h"
#include "link/CowlSetupWindow.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Finds a child widget by object name; a missing one is recorded as a non-fatal failure naming the
// widget, and the test goes on.
template <typename T>
T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

QString lineText(QWidget &w, const char *name)
{
    return child<QLineEdit>(w, name)->text();
}

// Stores the digest of the code rather than the code itself, because the stored digest is what
// codeMatches checks typed codes against.
void setAccessCode(AppContext &ctx, const QString &code)
{
    ctx.store.writeString(QStringLiteral("CowlAccessCode"), QString::fromLatin1(CowlAccess::digest(code)));
}

} // namespace

TEST(CowlAccess, WhichUpdatesNeedTheCodeAndWhichCodesOpenThem)
{
    // Update numbers as the read window tests use them: 0 writes the serial, 1 the clock, 2 the
    // rates and 4 the logging days.
    struct Case { const char *distributor; int update; bool needed; };
    // The first distributor needs the code only for update 0, the second for updates 0, 1 and 2;
    // update 4 never needs it, and the lower-case name matches neither rule, so names are compared
    // case by case.
    const Case cases[] = {
        {"Varnel", 0, true}, {"Varnel", 1, false}, {"Varnel", 2, false}, {"Varnel", 4, false},
        {"Orrinto", 0, true}, {"Orrinto", 1, true}, {"Orrinto", 2, true}, {"Orrinto", 4, false},
        {"orrinto", 2, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CowlAccess::needsAccessCode(QString::fromLatin1(c.distributor), c.update), c.needed)
            << c.distributor << " " << c.update;

    TestContext tc;
    // No digest stored: no code opens anything, the empty one included.
    EXPECT_FALSE(CowlAccess::codeMatches(tc.ctx->store, QString()));
    EXPECT_FALSE(CowlAccess::codeMatches(tc.ctx->store, QStringLiteral("secret")));
    setAccessCode(*tc.ctx, QStringLiteral("secret"));
    EXPECT_TRUE(CowlAccess::codeMatches(tc.ctx->store, QStringLiteral("secret")));
    // Matching is exact: a change of case is refused.
    EXPECT_FALSE(CowlAccess::codeMatches(tc.ctx->store, QStringLiteral("Secret")));
    EXPECT_FALSE(CowlAccess::codeMatches(tc.ctx->store, QString()));
    // The digest of "abc" is pinned as lower-case hex, so any change in how codes are hashed shows
    // up here.
    EXPECT_EQ(CowlAccess::digest(QStringLiteral("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(CowlAccess, SerialTextsTheReadWindowSendsIgnoresOrRefuses)
{
    using V = CowlAccess::SerialVerdict;
    struct Case { const char *text; V verdict; };
    // Eight digits are sent; one or seven digits, odd lengths, are ignored without a word; the
    // empty text, non-digits, ten digits and the two eight-digit values shown are refused.
    const Case cases[] = {
        {"12345678", V::Send}, {"01000000", V::Send}, {"1234567", V::Ignore}, {"1", V::Ignore},
        {"13000001", V::Refused}, {"00123456", V::Refused}, {"", V::Refused}, {"12ab5678", V::Refused},
        {"1234567890", V::Refused}, // needs more than 24 bits
    };
    for (const Case &c : cases)
        EXPECT_EQ(CowlAccess::checkSerialText(QString::fromLatin1(c.text)), c.verdict) << c.text;
    // The minor number is padded to two digits, so 5 gives "2.05" and 0 gives "0.00".
    EXPECT_EQ(CowlAccess::firmwareText(2, 5), "2.05");
    EXPECT_EQ(CowlAccess::firmwareText(0, 0), "0.00");
}

TEST(CowlAccessCodeDialog, EnterTakesTheCodeAnyOtherCloseLeavesNone)
{
    AccessCodeDialog typed(QStringLiteral("Access Code"));
    EXPECT_EQ(typed.objectName(), "frmEnterPassword");
    QLineEdit *box = child<QLineEdit>(typed, "txtPassword");
    EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    QTest::keyClicks(box, QStringLiteral("s3cret"));
    // Return accepts the dialog and keeps the typed text.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(typed.stringPassword(), "s3cret");
    EXPECT_EQ(typed.result(), QDialog::Accepted);

    AccessCodeDialog escaped(QStringLiteral("Access Code"));
    escaped.show();
    QTest::keyClicks(child<QLineEdit>(escaped, "txtPassword"), QStringLiteral("s3cret"));
    // Escape rejects the dialog, and the typed text is dropped rather than returned.
    QTest::keyClick(&escaped, Qt::Key_Escape);
    EXPECT_TRUE(escaped.stringPassword().isEmpty());
}

TEST(CowlSetupWindow, ConnectsDisconnectsAndLeavesTheLinkClosed)
{
    SimWindowFixture f;
    ASSERT_TRUE(f.sim.started());
    CowlSetupWindow w(*f.tc.ctx);
    // A fresh window shows the disconnected status 566, with only Connect enabled.
    EXPECT_EQ(w.windowTitle(), f.text(587));
    EXPECT_EQ(w.statusText(), f.text(566));
    EXPECT_TRUE(child<QPushButton>(w, "cmdConnect")->isEnabled());
    for (const char *name : {"cmdDisconnect", "cmdReadLogger", "cmdCheckSensor", "cmdGetGraph", "cmdSleep"})
        EXPECT_FALSE(child<QPushButton>(w, name)->isEnabled()) << name;

    QStringList statuses;
    QObject::connect(&w, &CowlSetupWindow::statusChanged, [&](const QString &t) { statuses.append(t); });
    w.connectLogger();
    // The first attempt's status is text 568 followed by one dot; the dots count the attempts.
    EXPECT_EQ(statuses.first(), f.text(568) + " .");
    EXPECT_EQ(w.statusText(), f.text(567));
    EXPECT_TRUE(f.session().isLinkOpen());
    EXPECT_FALSE(child<QPushButton>(w, "cmdConnect")->isEnabled());
    for (const char *name : {"cmdDisconnect", "cmdReadLogger", "cmdCheckSensor", "cmdGetGraph", "cmdSleep"})
        EXPECT_TRUE(child<QPushButton>(w, name)->isEnabled()) << name;

    // A second connect only says "Already connected" and a second disconnect only says "Already
    // disconnected"; neither one touches the link.
    w.connectLogger();
    w.disconnectLogger();
    EXPECT_FALSE(f.session().isLinkOpen());
    EXPECT_EQ(w.statusText(), f.text(566));
    w.disconnectLogger();
    EXPECT_EQ(f.prompts(), (QStringList{"Already connected", "Already disconnected"}));

    w.connectLogger();
    ASSERT_TRUE(f.session().isLinkOpen());
    // Rejecting the dialog closes the link too, so no port stays open behind a closed window.
    w.reject(); // the close box or Escape
    EXPECT_FALSE(f.session().isLinkOpen());
}

TEST(CowlSetupWindow, ThreeFailedAttemptsThen561And565)
{
    SimWindowFixture f;
    // A device path under the test folder that does not exist, so every connect attempt fails.
    f.tc.ctx->store.writeString(QStringLiteral("CowlPort1"), f.tc.path(QStringLiteral("no-such-device")));
    CowlSetupWindow w(*f.tc.ctx);
    QStringList statuses;
    QObject::connect(&w, &CowlSetupWindow::statusChanged, [&](const QString &t) { statuses.append(t); });
    w.connectLogger();
    const QString c = f.text(568);
    // Each of the three attempts adds a dot before status 565, and the failure is reported once,
    // as 561, not once per attempt.
    EXPECT_EQ(statuses, (QStringList{c + " .", c + " ..", c + " ...", f.text(565)}));
    EXPECT_EQ(f.prompts(), QStringList{f.text(561)});
    // After the failure the buttons stay as they were before connecting.
    EXPECT_TRUE(child<QPushButton>(w, "cmdConnect")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "cmdReadLogger")->isEnabled());
}

TEST(CowlSetupWindow, ChildWindowsOpenOnlyOnAWorkingLinkAndSleepClosesIt)
{
    SimWindowFixture f;
    CowlSetupWindow w(*f.tc.ctx);
    w.connectLogger();
    ASSERT_TRUE(f.session().isLinkOpen());
    QStringList opened;
    QString statusWhileOpen;
    bool buttonsWhileOpen = true;
    // runChild stands in for running a child dialog, so the test sees the setup window's state
    // while a child is up, without a modal loop.
    w.runChild = [&](QDialog &d) {
        opened.append(d.objectName());
        statusWhileOpen = w.statusText();
        buttonsWhileOpen = child<QPushButton>(w, "cmdReadLogger")->isEnabled();
    };
    w.readLogger();
    EXPECT_EQ(opened, QStringList{"frmCowlRead"});
    // While a child runs, the status reads 572 and the buttons are off; both return to the
    // connected state afterwards.
    EXPECT_EQ(statusWhileOpen, f.text(572));
    EXPECT_FALSE(buttonsWhileOpen);
    EXPECT_EQ(w.statusText(), f.text(567));
    EXPECT_TRUE(child<QPushButton>(w, "cmdReadLogger")->isEnabled());
    w.checkSensor();
    w.getGraph();
    EXPECT_EQ(opened, (QStringList{"frmCowlRead", "frmCowlSensor", "frmCowlGraph"}));
    EXPECT_TRUE(f.prompts().isEmpty());

    // Sleep sends command 13, shows 594 and closes the link, leaving the window disconnected.
    w.sleepLogger();
    EXPECT_EQ(f.prompts(), QStringList{f.text(594)});
    EXPECT_FALSE(f.session().isLinkOpen());
    EXPECT_EQ(w.statusText(), f.text(566));
    EXPECT_EQ(f.sim.commands().last(), 13);

    // The link went: the child windows do not open.
    QStringList statuses;
    QObject::connect(&w, &CowlSetupWindow::statusChanged, [&](const QString &t) { statuses.append(t); });
    w.readLogger();
    EXPECT_EQ(opened.size(), 3);
    EXPECT_EQ(f.prompts().last(), f.text(561));
    // With the link gone, the window reports 561 instead of opening the child, and its status
    // passes through 567 before settling on 566.
    EXPECT_EQ(statuses, (QStringList{f.text(567), f.text(566)}));
}

TEST(CowlSetupWindow, ASilentLoggerFailsTheSleepAndTheReadWindowShowsNothing)
{
    // A logger that never answers, with 300 ms transfers so the failure comes quickly.
    SimWindowFixture f({}, {"--fault", "silence"}, 300);
    CowlSetupWindow w(*f.tc.ctx);
    w.connectLogger();
    ASSERT_TRUE(f.session().isLinkOpen());
    bool opened = false;
    w.runChild = [&](QDialog &) { opened = true; };
    // The read window's load fails on the silent logger, so runChild is never called and the
    // window drops back to 566.
    w.readLogger();
    EXPECT_FALSE(opened);
    EXPECT_EQ(f.prompts(), QStringList{f.text(561)});
    EXPECT_EQ(w.statusText(), f.text(566));
}

TEST(CowlSetupWindow, SleepWithoutAnswerShows595)
{
    FakeWindowFixture f;
    CowlSetupWindow w(*f.tc.ctx);
    w.connectLogger();
    ASSERT_TRUE(f.session().isLinkOpen());
    // The link fails under the sleep command.
    f.link->whileWaiting = [&] { f.link->close(); };
    w.sleepLogger();
    ASSERT_EQ(f.tc.dialogs.messages.size(), 1);
    // A sleep that gets no answer reports 595, not the 594 shown on success.
    EXPECT_EQ(f.tc.dialogs.messages[0].prompt, f.tc.ctx->langText(595));
    EXPECT_EQ(w.statusText(), f.tc.ctx->langText(566));

    // Closed while the sleep command waits: the link goes with the window, and nothing more
    // is said or done to the closed window.
    w.show();
    w.connectLogger();
    ASSERT_TRUE(f.session().isLinkOpen());
    f.tc.dialogs.messages.clear();
    // The fake link closes the window while the sleep command waits for its answer.
    f.link->whileWaiting = [&] { w.close(); };
    w.sleepLogger();
    EXPECT_TRUE(w.closed());
    EXPECT_FALSE(f.session().isLinkOpen());
    EXPECT_TRUE(f.tc.dialogs.messages.isEmpty());
    // The Sleep button stays disabled: the closed window's controls are not restored.
    EXPECT_FALSE(child<QPushButton>(w, "cmdSleep")->isEnabled());
}

TEST(CowlSetupWindow, ClosedWhileAChildWindowLoadsNeitherWindowSaysMore)
{
    for (const char *which : {"read", "graph"}) {
        FakeWindowFixture f;
        CowlSetupWindow w(*f.tc.ctx);
        w.show();
        w.connectLogger();
        ASSERT_TRUE(f.session().isLinkOpen());
        bool opened = false;
        w.runChild = [&](QDialog &) { opened = true; };
        // Closing during the child window's first transfer must stop its load there.
        f.link->whileWaiting = [&] { w.close(); };
        if (QByteArray(which) == "read")
            w.readLogger();
        else
            w.getGraph();
        EXPECT_FALSE(opened) << which;
        EXPECT_TRUE(f.tc.dialogs.messages.isEmpty()) << which;
        EXPECT_FALSE(f.session().isLinkOpen()) << which;
        // Only the first request went out, so the load did not go on to later reads.
        EXPECT_EQ(f.link->sent.size(), 1) << which;
    }
}

TEST(CowlReadWindow, ShowsTheLoggersSettings)
{
    struct Case { int batteryByte; const char *battery; };
    // Battery byte 170 shows 3.75, 0 shows 1.25, and 255 leaves the field empty, matching the
    // tool's null.
    for (const Case &c : {Case{170, "3.75"}, Case{255, ""}, Case{0, "1.25"}}) {
        SimWindowFixture f({{"batteryByte", c.batteryByte}});
        ASSERT_TRUE(f.connect());
        CowlReadWindow w(*f.tc.ctx);
        ASSERT_TRUE(w.load()) << c.batteryByte;
        EXPECT_EQ(lineText(w, "txtBattery"), c.battery) << c.batteryByte;
        // Only the default battery case checks the other fields.
        if (c.batteryByte != 170)
            continue;
        EXPECT_EQ(w.windowTitle(), f.text(592));
        EXPECT_EQ(lineText(w, "txtFirmware"), "2.05");
        EXPECT_EQ(lineText(w, "txtSerNum"), "03104217");
        EXPECT_EQ(lineText(w, "txtLeakRate"), "60");
        EXPECT_EQ(lineText(w, "txtNoLeakRate"), "300");
        EXPECT_EQ(lineText(w, "txtLeakStatus"), f.text(408));
        QDateTimeEdit *date = child<QDateTimeEdit>(w, "dtpDate");
        EXPECT_EQ(date->displayFormat(), "dd MMM yyyy HH:mm:ss");
        // The same instant the tool test expects for the logger clock, held in UTC; the displayed
        // text follows the current locale's month names.
        EXPECT_EQ(date->dateTime(), QDateTime::fromSecsSinceEpoch(1765540800, Qt::UTC));
        EXPECT_EQ(date->text(), QLocale().toString(QDateTime::fromSecsSinceEpoch(1765540800, Qt::UTC), "dd MMM yyyy HH:mm:ss"));
        // Likewise, the last-reset instant the tool test expects.
        EXPECT_EQ(child<QDateTimeEdit>(w, "dtpLastReset")->dateTime(), QDateTime::fromSecsSinceEpoch(1751328000, Qt::UTC));
        QString days;
        for (int d = 0; d < 7; ++d)
            days += w.findChild<QCheckBox *>(QStringLiteral("chkDay%1").arg(d))->isChecked() ? '1' : '0';
        EXPECT_EQ(days, "0111110"); // 62: Monday to Friday
        EXPECT_TRUE(f.prompts().isEmpty());
    }
}

TEST(CowlReadWindow, AFailedReadShows561AndTheWindowDoesNotOpen)
{
    // The battery is read last: every read before it went through.
    SimWindowFixture f({}, {"--fault", "silence", "--fault-on", "240"}, 1000);
    ASSERT_TRUE(f.connect());
    CowlReadWindow w(*f.tc.ctx);
    EXPECT_FALSE(w.load());
    EXPECT_EQ(f.prompts(), QStringList{f.text(561)});
    // Up to 240, where the silence began, the commands match the start of the tool's info run.
    EXPECT_EQ(f.sim.commands(), (QList<int>{0, 0, 2, 4, 253, 253, 18, 253, 1, 240}));
}

TEST(CowlReadWindow, UpdatesAskForTheAccessCodeAsTheDistributorRules)
{
    struct Case { const char *distributor; int update; const char *field; const char *value; bool asked; };
    const Case cases[] = {
        {"Varnel", 2, "txtLeakRate", "120", false},
        {"Orrinto", 2, "txtLeakRate", "120", true},
        {"Varnel", 0, "txtSerNum", "11000022", true},
        {"Orrinto", 4, nullptr, nullptr, false},
    };
    for (const Case &c : cases) {
        SimWindowFixture f;
        f.tc.ctx->store.writeString(QStringLiteral("Distributor"), QString::fromLatin1(c.distributor));
        ASSERT_TRUE(f.connect());
        CowlReadWindow w(*f.tc.ctx);
        // pause becomes a no-op, so updates do not wait out their real delay.
        w.pause = [](int) {};
        ASSERT_TRUE(w.load());
        if (c.field)
            child<QLineEdit>(w, c.field)->setText(QString::fromLatin1(c.value));
        const int before = int(f.sim.commands().size());

        // No code stored: refused, nothing sent.
        w.runUpdate(c.update);
        EXPECT_EQ(f.tc.dialogs.passwordCaptions.size(), c.asked ? 1 : 0) << c.distributor << c.update;
        if (c.asked) {
            EXPECT_EQ(f.tc.dialogs.passwordCaptions[0], f.text(584));
            EXPECT_EQ(f.prompts(), QStringList{f.text(585)});
            // A refused update sends nothing: the command count stays where load left it.
            EXPECT_EQ(f.sim.commands().size(), before);
            setAccessCode(*f.tc.ctx, QStringLiteral("k3y"));
            f.tc.dialogs.passwords = {QStringLiteral("wrong")};
            // A wrong code is refused in the same way.
            w.runUpdate(c.update);
            EXPECT_EQ(f.sim.commands().size(), before);
            f.tc.dialogs.passwords = {QStringLiteral("k3y")};
            f.tc.dialogs.messages.clear();
            w.runUpdate(c.update);
        }
        // Each case ends with the update done, shown as 569, and new commands sent.
        EXPECT_EQ(f.prompts(), QStringList{f.text(569)}) << c.distributor << c.update;
        EXPECT_GT(f.sim.commands().size(), before);
    }
}

TEST(CowlReadWindow, SerialUpdate)
{
    struct Case { const char *typed; QStringList prompts; const char *shown; qint64 stored; };
    // An eight-digit serial is stored; seven digits change nothing and show nothing; a refused
    // serial shows 570 and then 561. The field always keeps the typed text, and the stored serial
    // otherwise stays at the simulator's 3104217.
    const Case cases[] = {
        {"11000022", {"569"}, "11000022", 11000022},
        {"1300001", {}, "1300001", 3104217},           // odd length: nothing happens
        {"13000001", {"570", "561"}, "13000001", 3104217},
        {"1234567890", {"570", "561"}, "1234567890", 3104217}, // would lose its high bits
    };
    for (const Case &c : cases) {
        SimWindowFixture f;
        setAccessCode(*f.tc.ctx, QStringLiteral("k3y"));
        ASSERT_TRUE(f.connect());
        CowlReadWindow w(*f.tc.ctx);
        ASSERT_TRUE(w.load());
        QLineEdit *serial = child<QLineEdit>(w, "txtSerNum");
        // Lifts the field's length limit so ten digits can be typed.
        serial->setMaxLength(10);
        serial->setText(QString::fromLatin1(c.typed));
        f.tc.dialogs.passwords = {QStringLiteral("k3y")};
        w.runUpdate(0);
        QStringList expected;
        for (const QString &n : c.prompts)
            expected.append(f.text(n.toInt()));
        EXPECT_EQ(f.prompts(), expected) << c.typed;
        EXPECT_EQ(serial->text(), c.shown) << c.typed;
        EXPECT_EQ(f.sim.state()["serial"].toInteger(), c.stored) << c.typed;
    }
}

TEST(CowlReadWindow, RatesDaysAndClockAreWrittenAndReadBack)
{
    SimWindowFixture f;
    ASSERT_TRUE(f.connect());
    CowlReadWindow w(*f.tc.ctx);
    QList<int> pauses;
    // Pauses are recorded instead of run, to see which updates wait and for how long.
    w.pause = [&](int ms) { pauses.append(ms); };
    ASSERT_TRUE(w.load());

    // A unit of 5 s: 12 s comes back as 10.
    child<QLineEdit>(w, "txtLeakRate")->setText(QStringLiteral("12"));
    child<QLineEdit>(w, "txtNoLeakRate")->setText(QStringLiteral("900"));
    w.runUpdate(2);
    EXPECT_EQ(lineText(w, "txtLeakRate"), "10");
    // 900 is a whole number of 5 s units, so it comes back unchanged.
    EXPECT_EQ(lineText(w, "txtNoLeakRate"), "900");

    // Days 0 and 6 set bits 0 and 6: 1 + 64 = 0x41.
    for (int d = 0; d < 7; ++d)
        w.findChild<QCheckBox *>(QStringLiteral("chkDay%1").arg(d))->setChecked(d == 0 || d == 6);
    w.runUpdate(4);
    EXPECT_EQ(f.sim.state()["loggingDays"].toInt(), 0x41);

    const QDateTime set(QDate(1965, 6, 30), QTime(23, 59, 58), Qt::UTC);
    child<QDateTimeEdit>(w, "dtpDate")->setDateTime(set);
    w.runUpdate(1);
    // Only the clock update pauses, once, for 1000 ms.
    EXPECT_EQ(pauses, QList<int>{1000});
    EXPECT_EQ(child<QDateTimeEdit>(w, "dtpDate")->dateTime(), set);
    // The simulator holds the clock as seconds since the epoch; here the count is negative, from
    // before it.
    EXPECT_EQ(f.sim.state()["clock"].toInteger(), set.toSecsSinceEpoch());

    // ResetTime: the computer's date and time, fields as they stand.
    w.resetTime();
    // resetTime writes StillWallClock's fixed time, so the exact value is known.
    EXPECT_EQ(child<QDateTimeEdit>(w, "dtpDate")->dateTime(), QDateTime(QDate(2026, 12, 1), QTime(9, 30, 15), Qt::UTC));
    EXPECT_EQ(f.sim.state()["clock"].toInteger(), QDateTime(QDate(2026, 12, 1), QTime(9, 30, 15), Qt::UTC).toSecsSinceEpoch());
    // Each of the four updates reported 569.
    EXPECT_EQ(f.prompts(), QStringList(4, f.text(569)));
}

TEST(CowlReadWindow, RefusedRatesSendNothing)
{
    // Negative, non-numeric, empty, exponent and comma forms are all refused.
    for (const char *typed : {"-5", "abc", "", "1e3", "12,5"}) {
        SimWindowFixture f;
        ASSERT_TRUE(f.connect());
        CowlReadWindow w(*f.tc.ctx);
        ASSERT_TRUE(w.load());
        const int before = int(f.sim.commands().size());
        child<QLineEdit>(w, "txtNoLeakRate")->setText(QString::fromLatin1(typed));
        w.runUpdate(2);
        // A refusal shows 730 once, sends nothing, and leaves the Update button enabled for
        // another try.
        EXPECT_EQ(f.prompts(), QStringList{f.text(730)}) << typed;
        EXPECT_EQ(f.sim.commands().size(), before) << typed;
        EXPECT_TRUE(child<QPushButton>(w, "cmdUpdate2")->isEnabled());
    }
}

TEST(CowlReadWindow, ClosedWhileAnUpdateWaitsItIsNotTouchedAgain)
{
    FakeWindowFixture f;
    // Connects the fake link directly and gives it a reply for each command load reads, so load
    // succeeds without a simulator.
    ASSERT_TRUE(f.session().connectDevice(QStringLiteral("fake")));
    f.link->replies[18] = QByteArray::fromHex("41");
    f.link->replies[2] = QByteArray::fromHex("00000000");
    f.link->replies[4] = QByteArray::fromHex("11040c3c");
    f.link->replies[1] = QByteArray::fromHex("02");
    f.link->replies[240] = QByteArray::fromHex("aa");
    f.link->replies[253] = QByteArray::fromHex("00000000");
    CowlReadWindow w(*f.tc.ctx);
    ASSERT_TRUE(w.load());
    w.show();
    // The window closes during the days update's transfer.
    f.link->whileWaiting = [&] { w.close(); };
    w.runUpdate(4);
    EXPECT_TRUE(w.closed());
    EXPECT_TRUE(f.tc.dialogs.messages.isEmpty());
    // Not even the buttons are touched again.
    EXPECT_FALSE(child<QPushButton>(w, "cmdUpdate4")->isEnabled());
}

TEST(CowlSensorWindow, ShowsEachLevelAndFillsTheBarAbove100)
{
    struct Case { int halfDb; const char *label; int bar; };
    // Levels come in half-dB steps: 75 shows 37.5 dB and fills 38 of the bar, rounded; 202 shows
    // 101 dB and 255 shows 127.5 dB, and both cap the bar at its maximum of 100.
    for (const Case &c : {Case{75, "37.5 dB", 38}, Case{0, "0 dB", 0}, Case{202, "101 dB", 100}, Case{255, "127.5 dB", 100}}) {
        SimWindowFixture f({{"sensorHalfDb", c.halfDb}});
        ASSERT_TRUE(f.connect());
        CowlSensorWindow w(*f.tc.ctx);
        // Until the first tick the label holds only the unit.
        EXPECT_EQ(child<QLabel>(w, "lblLevel")->text(), " dB");
        w.tick();
        EXPECT_EQ(child<QLabel>(w, "lblLevel")->text(), c.label);
        EXPECT_EQ(child<QProgressBar>(w, "pbLevel")->value(), c.bar);
        EXPECT_EQ(child<QProgressBar>(w, "pbLevel")->maximum(), 100);
        EXPECT_TRUE(f.prompts().isEmpty());
    }
}

TEST(CowlSensorWindow, TimerRunsWhileShownStopsOnAFailureAndSkipsBusyTicks)
{
    {
        // Silence starts at command 11, the sensor reading, with 300 ms transfers.
        SimWindowFixture f({}, {"--fault", "silence", "--fault-on", "11"}, 300);
        ASSERT_TRUE(f.connect());
        CowlSensorWindow w(*f.tc.ctx);
        EXPECT_EQ(w.windowTitle(), f.text(591));
        EXPECT_FALSE(w.timer()->isActive());
        w.show();
        // The timer starts when the window is shown, not when it is built, and ticks every 100 ms.
        EXPECT_TRUE(w.timer()->isActive());
        EXPECT_EQ(w.timer()->interval(), 100);
        w.tick();
        // A failed reading stops the timer and reports 561 once.
        EXPECT_FALSE(w.timer()->isActive());
        EXPECT_EQ(f.prompts(), QStringList{f.text(561)});
        // The link went with the failed reading.
        w.close();
        // Closing the window afterwards adds a plain "Error" prompt.
        EXPECT_EQ(f.prompts(), (QStringList{f.text(561), "Error"}));
    }
    {
        FakeWindowFixture f;
        ASSERT_TRUE(f.session().connectDevice(QStringLiteral("fake")));
        CowlSensorWindow w(*f.tc.ctx);
        // A tick nested inside a waiting tick must not start a second transfer.
        f.link->whileWaiting = [&] { w.tick(); };
        w.tick();
        // Exactly one request went out: the nested tick was skipped while the link was busy.
        EXPECT_EQ(f.link->sent, QList<QByteArray>{QByteArray::fromHex("0b")});
        EXPECT_EQ(child<QLabel>(w, "lblLevel")->text(), "37.5 dB");
        // Closed mid-reading: the reading ends unseen, and nothing is said about it.
        w.show();
        f.link->whileWaiting = [&] { w.close(); };
        w.tick();
        // Closing mid-reading stops the timer, and the reading that finishes afterwards says
        // nothing.
        EXPECT_FALSE(w.timer()->isActive());
        EXPECT_TRUE(f.tc.dialogs.messages.isEmpty());
    }
}

class CowlMenuTest : public WindowFixture
{
};

TEST_F(CowlMenuTest, CowlSetupOpensTheSetupWindowModally)
{
    QString opened;
    bool modal = false;
    // A zero-delay timer fires inside the modal dialog's event loop, so it can see the active
    // modal widget and close it; if no modal widget is up, opened stays empty and the checks below
    // fail.
    QTimer::singleShot(0, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        opened = w->objectName();
        modal = w->isModal();
        w->close();
    });
    trigger("mnuCowlSetup");
    EXPECT_EQ(opened, "frmCowlSetup");
    EXPECT_TRUE(modal);
    // The menu created the Cowl session, and closing the setup window left its link closed.
    ASSERT_TRUE(ctx().cowl);
    EXPECT_FALSE(ctx().cowl->isLinkOpen());
}
