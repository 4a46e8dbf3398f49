#include "ExchangeFixture.h"

#include "core/ExternalProgram.h"
#include "core/ProgramRun.h"
#include "survey/SurveyLoader.h"

#include <QToolBar>

namespace {

class ReceiverExchangeTest : public ExchangeFixture
{
protected:
    ReceiverExchangeTest()
    {
        installProgram(QStringLiteral("AmbulatorTalk"));
        initExchangeFolders(ctx());
    }

    QString store() const { return m_store.path(); }
    QStringList recordedArguments() const
    {
        return QString::fromUtf8(fileBytes(QDir(store()).filePath("arguments.txt"))).split(u'\n', Qt::SkipEmptyParts);
    }
    QStringList captions() const
    {
        QStringList out;
        for (SurveyWindow *w : surveyWindows())
            out.append(w->document()->caption());
        return out;
    }
    SurveyDocument *emptyWindow(const QString &dmaName)
    {
        SurveyDocument *survey = newSurveyWindow(ctx(), tc.path(dmaName), dmaName, false, false);
        ctx().workspace->showSurveyWindow(survey);
        return survey;
    }
    // A survey window holding loggers, named as the user saved it.
    SurveyDocument *surveyWindow(const QString &dmaName, const QList<qint32> &serials)
    {
        SurveyDocument *survey = openSurvey(ctx(), surveyFile(QStringLiteral("s.tmp"), serials));
        survey->dmaName = dmaName;
        survey->setCaption(tc.path(dmaName));
        return survey;
    }

    QTemporaryDir m_store;
    ScopedEnv m_storeEnv{"NOCTAVOX_RECEIVER_STORE", m_store.path().toLocal8Bit()};
};

} // namespace

// Every exchange file of the receiver opens in a window of its own, in name order, whatever
// the letter case of ".pdb": unsaved, named by its file title and numbered by the download
// counter, which goes back to 1 after 32767. A file that cannot be read is reported and
// takes no number.
TEST_F(ReceiverExchangeTest, ReceiveAllOpensEveryPatrolNumberedByTheDownloadCounter)
{
    receiverFile(QDir(store()).filePath("c.Pdb"), {3000001});
    receiverFile(QDir(store()).filePath("a.pdb"), {1000001, 1000002});
    receiverFile(QDir(store()).filePath("B.PDB"), {2000001});
    QFile bad(QDir(store()).filePath("bad.pdb"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("\"header only\"\r\n");
    bad.close();
    receiverFile(QDir(store()).filePath("notes.txt"), {9000001});
    ctx().settings.downLoadCount = 32766;

    trigger("mnuAmbulatorReceiveAll");

    EXPECT_EQ(captions(), QStringList({"Download 32766 a.pdb", "Download 32767 B.PDB", "Download 1 c.Pdb"}));
    EXPECT_EQ(ctx().settings.downLoadCount, 2);
    ASSERT_EQ(tc.dialogs.messages.size(), 1);
    EXPECT_TRUE(tc.dialogs.messages[0].prompt.endsWith(QDir(receiveFolder(ctx())).filePath("bad.pdb")));
    const SurveyDocument *first = surveyWindows()[0]->document();
    EXPECT_TRUE(first->askForSave);
    EXPECT_TRUE(first->neverBeenSaved);
    EXPECT_EQ(first->dmaName, "a.pdb");
    ASSERT_EQ(first->recordCount(), 2);
    EXPECT_EQ(first->record(2).serial, 1000002);
    // Read the receiver's way: the status letter comes back as it was sent.
    EXPECT_EQ(first->record(1).reading(1).status, "L");
    EXPECT_FALSE(ctx().table.receiverFileMode);
    EXPECT_EQ(recordedArguments(), QStringList({"Direct", "ComPort=1", "READ", QDir::toNativeSeparators(receiveFolder(ctx()))}));
    EXPECT_EQ(window->statusText(), "4 survey file(s) read from the receiver.");
    EXPECT_TRUE(window->findChild<QToolBar *>()->isEnabled());
}

// The connection and port words as the transfer program received them, and the folder as
// one argument although it holds blanks. While it runs the busy box shows the command, the
// pointer is busy and the main window takes no input.
TEST_F(ReceiverExchangeTest, TransferProgramGetsTheConnectionPortModeAndFolderAsArguments)
{
    struct Case
    {
        bool useModem;
        qint16 comPort;
        QString number;
        QStringList words;
    };
    const QList<Case> cases{
        {false, 1, "3940211734", {"Direct", "ComPort=1"}},
        {true, 3, "3940211734", {"Modem=3940211734", "ComPort=3"}},
        {true, 12, "0044 20 7946", {"Modem=0044 20 7946", "ComPort=12"}},
    };
    ctx().dataFolder = tc.path("data folder with blanks");
    initExchangeFolders(ctx());
    QList<bool> busy;
    ctx().busy = [&busy](bool on) { busy.append(on); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.words.join(' ').toStdString());
        ctx().settings.useModem = c.useModem;
        ctx().settings.comPort = c.comPort;
        ctx().settings.numberToDial = c.number;
        bool inputWasOff = false;
        tc.dialogs.busyActions = {[&] {
            inputWasOff = !window->findChild<QToolBar *>()->isEnabled();
            return false;
        }};
        tc.dialogs.busyTexts.clear();

        sendAll(ctx());

        const QString folder = QDir::toNativeSeparators(sendFolder(ctx()));
        EXPECT_EQ(recordedArguments(), c.words + QStringList({"WRITE", folder}));
        ASSERT_EQ(tc.dialogs.busyTexts.size(), 1);
        EXPECT_TRUE(tc.dialogs.busyTexts[0].endsWith(' ' + c.words[1] + " WRITE \"" + folder + '"'));
        EXPECT_TRUE(inputWasOff);
        EXPECT_TRUE(window->findChild<QToolBar *>()->isEnabled());
        EXPECT_EQ(window->statusText(), "0 survey file(s) sent to the receiver.");
    }
    EXPECT_EQ(busy, QList<bool>({true, false, true, false, true, false}));
    EXPECT_TRUE(tc.dialogs.messages.isEmpty());
}

// Send All writes every survey window with loggers in the receiver's form, each under a name
// of its own; the transfer program takes them into the receiver.
TEST_F(ReceiverExchangeTest, SendAllWritesEverySurveyUnderANameOfItsOwn)
{
    surveyWindow("river.pdb", {1000001});
    surveyWindow("North.csv", {1000002});
    surveyWindow("East.PDB", {1000003});
    surveyWindow("East.pdb", {1000004});
    emptyWindow("Empty.pdb");
    ctx().showDocument("Report.log", "text");
    surveyWindow("EAST.pdb", {1000006});

    trigger("mnuAmbulatorSendAll");

    EXPECT_EQ(namesIn(store()), QStringList({"EAST-3.pdb", "East-2.pdb", "East.PDB", "North.csv.PDB", "arguments.txt", "river.pdb"}));
    EXPECT_EQ(namesIn(sendFolder(ctx())), QStringList({"xfer.err"}));
    const QByteArray sent = fileBytes(QDir(store()).filePath("EAST-3.pdb"));
    EXPECT_TRUE(sent.startsWith("\"Varnel Environmental Ambulator V1.00,,,"));
    EXPECT_TRUE(sent.contains("1000006,"));
    EXPECT_FALSE(ctx().table.receiverFileMode);
}

// Send Selection sends the ticked surveys only; the close box sends nothing and starts no
// transfer.
TEST_F(ReceiverExchangeTest, SendSelectionSendsTheTickedSurveysOnly)
{
    surveyWindow("North.pdb", {1000001});
    emptyWindow("Empty.pdb");
    surveyWindow("South.pdb", {1000003});
    tc.dialogs.checklistAnswers = {std::nullopt, [](QList<ChecklistLine> &lines) { lines[1].checked = true; }};

    trigger("mnuAmbulatorSendSelection");
    EXPECT_FALSE(QFile::exists(QDir(store()).filePath("arguments.txt")));

    trigger("mnuAmbulatorSendSelection");
    ASSERT_EQ(tc.dialogs.checklistShown.size(), 2);
    const QList<ChecklistLine> shown = tc.dialogs.checklistShown[1];
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].key, "x0");
    EXPECT_EQ(shown[1].key, "x2");
    EXPECT_EQ(shown[1].text, tc.path("South.pdb"));
    EXPECT_EQ(tc.dialogs.checklistCaptions[1], text(212));
    EXPECT_EQ(namesIn(store()), QStringList({"South.pdb", "arguments.txt"}));
}

// A survey that cannot be written to the send folder is named to the user; the others still go.
TEST_F(ReceiverExchangeTest, SurveyThatCannotBeWrittenIsReportedAndTheOthersAreSent)
{
    QDir(sendFolder(ctx())).mkdir("Blocked.pdb");
    surveyWindow("Blocked.pdb", {1000001});
    surveyWindow("Open.pdb", {1000002});

    sendAll(ctx());

    ASSERT_EQ(tc.dialogs.messages.size(), 1);
    EXPECT_TRUE(tc.dialogs.messages[0].prompt.startsWith(text(746) + '\n' + tc.path("Blocked.pdb")));
    EXPECT_EQ(namesIn(store()), QStringList({"Open.pdb", "arguments.txt"}));
}

// Receive Selection opens the ticked files only; nothing ticked, or the close box, opens
// nothing, but the transfer's own text still reaches the status bar.
TEST_F(ReceiverExchangeTest, ReceiveSelectionOpensTheTickedFilesOnly)
{
    receiverFile(QDir(store()).filePath("North.pdb"), {1000001});
    receiverFile(QDir(store()).filePath("South.pdb"), {1000002});
    tc.dialogs.checklistAnswers = {[](QList<ChecklistLine> &) {}, std::nullopt,
                                   [](QList<ChecklistLine> &lines) { lines[1].checked = true; }};

    for (int run = 0; run < 2; ++run) {
        trigger("mnuAmbulatorReceiveSelection");
        EXPECT_TRUE(surveyWindows().isEmpty());
        EXPECT_EQ(window->statusText(), "2 survey file(s) read from the receiver.");
    }
    trigger("mnuAmbulatorReceiveSelection");
    EXPECT_EQ(captions(), QStringList({"Download 1 South.pdb"}));
    const QList<ChecklistLine> shown = tc.dialogs.checklistShown[2];
    EXPECT_EQ(shown[0].key, QDir(receiveFolder(ctx())).filePath("North.pdb"));
    EXPECT_EQ(shown[0].text, "North.pdb");
    EXPECT_EQ(tc.dialogs.checklistCaptions[2], text(211));
}

// An empty receiver: the message says nothing was received, after the input is back on.
TEST_F(ReceiverExchangeTest, NothingReceivedSaysSo)
{
    bool inputOn = false;
    tc.dialogs.whileMessageOpen = [&](const QString &) { inputOn = window->findChild<QToolBar *>()->isEnabled(); };
    receiveAll(ctx());
    EXPECT_EQ(prompts(), QStringList({text(209)}));
    EXPECT_TRUE(inputOn);
    EXPECT_TRUE(surveyWindows().isEmpty());
}

// A transfer program that is missing, cannot be found under its exact name, fails, crashes,
// hangs until Cancel or runs past its time limit: one message says so and the command stops,
// with nothing opened and the received files left in the receiver.
TEST_F(ReceiverExchangeTest, TransferThatDoesNotEndWellStopsTheCommandWithAMessage)
{
    struct Case
    {
        const char *name;
        QByteArray mode;
        QString installedAs;
        std::function<bool()> whileBusy;
        QString message;
        bool executable = true;
    };
    const QString program = ExternalProgram::pathIn(tc.dir.path(), "AmbulatorTalk");
    const QList<Case> cases{
        {"missing", "", "", nullptr, text(208) + program},
        {"wrong letter case", "", "ambulatortalk", nullptr, "ambulatortalk" + text(208) + program},
        {"cannot start", "", "AmbulatorTalk", nullptr, text(740), false},
        {"fail", "fail", "AmbulatorTalk", nullptr, text(747)},
        {"crash", "crash", "AmbulatorTalk", nullptr, text(741)},
        {"hang, Cancel", "hang", "AmbulatorTalk", pressCancel(), text(742)},
        {"hang, time limit", "hang", "AmbulatorTalk", runClockOn(1000), text(743)},
    };
    receiverFile(QDir(store()).filePath("North.pdb"), {1000001});
    ctx().settings.programTimeLimit = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(program);
        QFile::remove(tc.path("ambulatortalk"));
        if (!c.installedAs.isEmpty())
            installProgram("AmbulatorTalk", c.installedAs);
        if (!c.executable)
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner);
        ScopedEnv mode("NOCTAVOX_RECEIVER_MODE", c.mode);
        tc.dialogs.messages.clear();
        tc.dialogs.busyActions = {c.whileBusy};

        receiveAll(ctx());

        ASSERT_EQ(tc.dialogs.messages.size(), 1);
        EXPECT_TRUE(tc.dialogs.messages[0].prompt.startsWith(c.message)) << tc.dialogs.messages[0].prompt.toStdString();
        EXPECT_TRUE(surveyWindows().isEmpty());
        EXPECT_TRUE(listExchangeFiles(receiveFolder(ctx())).isEmpty());
        EXPECT_EQ(namesIn(store()).count("North.pdb"), 1);
        EXPECT_TRUE(window->findChild<QToolBar *>()->isEnabled());
        EXPECT_EQ(window->statusText(), "");
    }
    EXPECT_TRUE(tc.dialogs.messages[0].prompt.endsWith(text(744)));
}

// Cancel while sending leaves the written surveys in the send folder; the receiver gets none.
TEST_F(ReceiverExchangeTest, CancelledSendKeepsTheWrittenSurveys)
{
    ScopedEnv mode("NOCTAVOX_RECEIVER_MODE", "hang");
    surveyWindow("North.pdb", {1000001});
    tc.dialogs.busyActions = {pressCancel()};
    sendAll(ctx());
    EXPECT_EQ(prompts().size(), 1);
    EXPECT_EQ(namesIn(sendFolder(ctx())), QStringList({"North.pdb"}));
    EXPECT_TRUE(listExchangeFiles(store()).isEmpty());
}

// Emptying the receive folder keeps its last batch in "previous", in place of the batch
// before; an empty folder keeps that batch.
TEST_F(ReceiverExchangeTest, EmptyingTheReceiveFolderKeepsTheLastBatch)
{
    const QDir folder(receiveFolder(ctx()));
    const QString previous = previousReceiveFolder(ctx());
    receiverFile(folder.filePath("First.PDB"), {1000001});
    tc.writeFile("Ambulator/from/xfer.err", "0\r\nok\r\n");
    clearReceiveFolder(ctx());
    EXPECT_EQ(namesIn(previous), QStringList({"First.PDB"}));
    EXPECT_TRUE(namesIn(folder.path()).isEmpty());

    receiverFile(folder.filePath("Second.pdb"), {1000002});
    receiverFile(folder.filePath("Third.pdb"), {1000003});
    clearReceiveFolder(ctx());
    EXPECT_EQ(namesIn(previous), QStringList({"Second.pdb", "Third.pdb"}));

    clearReceiveFolder(ctx());
    EXPECT_EQ(namesIn(previous), QStringList({"Second.pdb", "Third.pdb"}));
    // The kept batch still opens.
    EXPECT_NE(openSurvey(ctx(), QDir(previous).filePath("Third.pdb")), nullptr);
}

// The transfer result: the number on line 1 (as the old programs read numbers), line 2 as
// the status text; no file, no status text.
TEST_F(ReceiverExchangeTest, TransferResultFile)
{
    struct Case
    {
        QByteArray file;
        int result;
        QString status;
    };
    const QList<Case> cases{
        {"0\r\nDone.\r\n", 0, "Done."},
        {"  12.5 errors\r\nPort busy\r\n", 12, "Port busy"},
        {"13.5\nx", 14, "x"},
        {"-7", -7, ""},
        {"none\r\n\r\n", 0, ""},
        {"99999\r\nbig\r\n", 32767, "big"},
    };
    const QString folder = tc.path("results");
    QDir().mkpath(folder);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        tc.writeFile("results/xfer.err", c.file);
        ctx().setStatusText("before");
        EXPECT_EQ(readTransferResult(ctx(), folder), c.result);
        EXPECT_EQ(window->statusText(), c.status);
    }
    QFile::remove(QDir(folder).filePath("xfer.err"));
    ctx().setStatusText("before");
    EXPECT_EQ(readTransferResult(ctx(), folder), -999);
    EXPECT_EQ(window->statusText(), "before");
}
