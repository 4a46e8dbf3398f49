#include "ExchangeFixture.h"

#include "core/ExternalProgram.h"
#include "core/TextUtils.h"
#include "exchange/FolderPdaSupport.h"
#include "exchange/PdaExchange.h"

namespace {

// A support component that records every call, in one log with the factory and the
// registration, and answers as the test says.
class FakePda : public PdaSupport
{
public:
    explicit FakePda(QStringList &log) : m_log(log) {}

    bool present = true;
    QStringList browseResult{QString()};
    QStringList lastTexts;
    QPointF lastPosition;

    bool handHeldPresent(const QString &title, int waitMs) override
    {
        m_log.append(QStringLiteral("HandHeldPresent %1 %2").arg(title).arg(waitMs));
        return present;
    }
    QStringList browsePda(const QString &, const QStringList &texts, double x, double y) override
    {
        m_log.append(QStringLiteral("BrowsePDA"));
        lastTexts = texts;
        lastPosition = {x, y};
        return browseResult;
    }
    void dmaUpload(const QString &, const QStringList &texts, double x, double y) override
    {
        m_log.append(QStringLiteral("DMAUpload"));
        lastTexts = texts;
        lastPosition = {x, y};
    }
    bool getFileFromCeDevice(const QString &path) override
    {
        m_log.append(QStringLiteral("GetFileFromCeDevice ") + path);
        return true;
    }

private:
    QStringList &m_log;
};

class PdaExchangeTest : public ExchangeFixture
{
protected:
    // The exchange over a factory that fails the first failures times it is asked.
    std::unique_ptr<PdaExchange> exchange(int failures)
    {
        m_failures = failures;
        auto pda = std::make_unique<PdaExchange>(
            ctx(),
            [this]() -> std::unique_ptr<PdaSupport> {
                log.append("create");
                if (m_failures > 0) {
                    --m_failures;
                    return nullptr;
                }
                auto made = std::make_unique<FakePda>(log);
                made->present = present;
                made->browseResult = browseResult;
                fake = made.get();
                return made;
            },
            [this] { log.append("register"); });
        pda->dialogPosition = [] { return QPointF(1500, 3000); };
        return pda;
    }

    QStringList texts(const QList<int> &numbers)
    {
        QStringList out;
        for (int n : numbers)
            out.append(text(n));
        return out;
    }

    QStringList log;
    FakePda *fake = nullptr;
    bool present = true;
    QStringList browseResult{QString()};
    int m_failures = 0;
};

} // namespace

// No handheld: PC to PDA and PDA to PC ask whether one is there and call nothing else.
TEST_F(PdaExchangeTest, WithoutAHandheldOnlyItsPresenceIsAsked)
{
    present = false;
    auto pda = exchange(0);
    pda->pcToPda();
    pda->pdaToPc();
    EXPECT_EQ(log, QStringList({"create", "HandHeldPresent Noctavox 1000", "HandHeldPresent Noctavox 1000"}));
    EXPECT_TRUE(surveyWindows().isEmpty());
    EXPECT_TRUE(tc.dialogs.messages.isEmpty());
}

// A component that cannot be made is registered silently once, then each further failure
// asks Retry or Cancel. Cancel leaves it unmade, and the next command starts again with the
// silent registration.
TEST_F(PdaExchangeTest, CancelledCreationIsTriedAgainByTheNextCommand)
{
    auto pda = exchange(3);
    tc.dialogs.answers = {Dialogs::Cancel};
    pda->pcToPda();
    EXPECT_EQ(log, QStringList({"create", "register", "create"}));
    EXPECT_EQ(pda->state(), 0);
    ASSERT_EQ(tc.dialogs.messages.size(), 1);
    EXPECT_EQ(tc.dialogs.messages[0].prompt, expandLineBreaks(text(658)));
    EXPECT_EQ(tc.dialogs.messages[0].buttons, Dialogs::RetryCancel + Dialogs::Exclamation);

    log.clear();
    tc.dialogs.answers = {Dialogs::Retry};
    pda->pcToPda();
    EXPECT_EQ(log, QStringList({"create", "register", "create", "HandHeldPresent Noctavox 1000", "DMAUpload"}));
    EXPECT_EQ(pda->state(), -1);
    EXPECT_EQ(fake->lastTexts, texts({626, 632, 633, 634}));
    EXPECT_EQ(fake->lastPosition, QPointF(1500, 3000));

    // Made once, it stays.
    log.clear();
    pda->pcToPda();
    EXPECT_EQ(log, QStringList({"HandHeldPresent Noctavox 1000", "DMAUpload"}));
}

// What Browse returns opens: one empty string opens nothing, paths open one window each,
// in order, and one that cannot be read does not stop the others.
TEST_F(PdaExchangeTest, BrowsedFilesOpenInOrder)
{
    auto pda = exchange(0);
    pda->pdaToPc();
    EXPECT_TRUE(surveyWindows().isEmpty());
    EXPECT_EQ(fake->lastTexts, texts({619, 620, 621, 622, 623, 624, 625, 626, 627, 628, 630, 634}));

    fake->browseResult = {surveyFile("c.pdb", {3000001}), tc.path("missing.pdb"), surveyFile("a.pdb", {1000001}),
                          surveyFile("b.pdb", {2000001})};
    tc.dialogs.messages.clear();
    pda->pdaToPc();
    QStringList names;
    for (SurveyWindow *w : surveyWindows())
        names.append(w->document()->dmaName);
    EXPECT_EQ(names, QStringList({"c.pdb", "a.pdb", "b.pdb"}));
    EXPECT_EQ(tc.dialogs.messages.size(), 1);
}

// The default component works on the handheld's folder: absent, it says so and offers a
// chooser, and the folder chosen is kept; Browse copies the ticked surveys into a PC folder
// of its own, asking before one there is replaced; Upload copies the chosen surveys to it.
TEST_F(PdaExchangeTest, FolderComponentCopiesBetweenTheHandheldFolderAndThePc)
{
    FolderPdaSupport folder(ctx());
    const QString device = tc.path("handheld");
    ctx().settings.pdaFolder = device;
    EXPECT_FALSE(folder.handHeldPresent("Noctavox", 1000));
    ASSERT_EQ(tc.dialogs.messages.size(), 1);
    EXPECT_TRUE(tc.dialogs.messages[0].prompt.startsWith(text(748) + '\n' + device));

    const QString mounted = tc.path("media/handheld");
    QDir().mkpath(mounted);
    tc.dialogs.folders = {mounted};
    EXPECT_TRUE(folder.handHeldPresent("Noctavox", 1000));
    EXPECT_EQ(ctx().settings.pdaFolder, mounted);
    EXPECT_EQ(ctx().store.readString("PdaFolder", QString()), mounted);

    // An empty handheld says so and gives nothing back.
    tc.dialogs.messages.clear();
    const QStringList browseTexts = texts({619, 620, 621, 622, 623, 624, 625, 626, 627, 628, 630, 634});
    EXPECT_EQ(folder.browsePda("Noctavox", browseTexts, 0, 0), QStringList({QString()}));
    EXPECT_EQ(prompts(), QStringList({text(625)}));

    tc.writeFile("media/handheld/P1.csv", "handheld one");
    tc.writeFile("media/handheld/P2.PDB", "handheld two");
    tc.writeFile("media/handheld/notes.txt", "not a survey");
    QDir().mkpath(pdaCopiesFolder(ctx()));
    const QString keptCopy = QDir(pdaCopiesFolder(ctx())).filePath("P1.csv");
    QFile kept(keptCopy);
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("pc copy");
    kept.close();
    tc.dialogs.messages.clear();
    tc.dialogs.answers = {Dialogs::No};
    tc.dialogs.checklistAnswers = {[](QList<ChecklistLine> &lines) {
        for (ChecklistLine &line : lines)
            line.checked = true;
    }};
    const QStringList copied = folder.browsePda("Noctavox", browseTexts, 0, 0);
    EXPECT_EQ(copied, QStringList({QDir(pdaCopiesFolder(ctx())).filePath("P2.PDB")}));
    EXPECT_EQ(fileBytes(copied[0]), "handheld two");
    EXPECT_EQ(fileBytes(keptCopy), "pc copy");
    ASSERT_EQ(tc.dialogs.checklistShown.size(), 1);
    EXPECT_EQ(tc.dialogs.checklistShown[0].size(), 2);
    EXPECT_EQ(tc.dialogs.checklistCaptions[0], text(619));
    EXPECT_EQ(prompts(), QStringList({text(630) + '\n' + keptCopy}));

    // Upload: a new survey goes at once; one the handheld holds is replaced when the user agrees.
    const QString north = tc.writeFile("North.pdb", "north");
    const QString p1 = tc.writeFile("P1.csv", "from the pc");
    tc.dialogs.fileLists = {{north, p1}};
    tc.dialogs.answers = {Dialogs::Yes};
    folder.dmaUpload("Noctavox", texts({626, 632, 633, 634}), 0, 0);
    EXPECT_EQ(fileBytes(QDir(mounted).filePath("North.pdb")), "north");
    EXPECT_EQ(fileBytes(QDir(mounted).filePath("P1.csv")), "from the pc");
    EXPECT_EQ(tc.dialogs.fileCaptions.last(), text(632));
}

// Synchronise runs NvoxSync like the transfer program: the stand-in copies the handheld's
// comma-separated files into AutoImport; a failure, or Cancel on a run that hangs, is told.
TEST_F(PdaExchangeTest, SynchroniseRunsNvoxSyncWhichFillsAutoImport)
{
    installProgram("NvoxSync");
    ScopedEnv device("NOCTAVOX_DEVICE_FOLDER", tc.path("handheld").toLocal8Bit());
    QDir().mkpath(tc.path("handheld"));
    tc.writeFile("handheld/a.csv", "a");
    tc.writeFile("handheld/B.CSV", "b");
    tc.writeFile("handheld/c.pdb", "c");
    auto pda = exchange(0);

    pda->synchronisePda();
    EXPECT_TRUE(tc.dialogs.messages.isEmpty());
    EXPECT_EQ(namesIn(tc.path("Ambulator/AutoImport")), QStringList({"B.CSV", "a.csv"}));
    EXPECT_EQ(tc.dialogs.busyTexts.size(), 1);
    // Synchronising needs no component.
    EXPECT_TRUE(log.isEmpty());

    struct Case
    {
        QByteArray mode;
        std::function<bool()> whileBusy;
        int text;
    };
    for (const Case &c : QList<Case>{{"fail", nullptr, 747}, {"hang", pressCancel(), 742}, {"crash", nullptr, 741}}) {
        SCOPED_TRACE(c.mode.toStdString());
        ScopedEnv mode("NOCTAVOX_SYNC_MODE", c.mode);
        tc.dialogs.messages.clear();
        tc.dialogs.busyActions = {c.whileBusy};
        pda->synchronisePda();
        ASSERT_EQ(tc.dialogs.messages.size(), 1);
        EXPECT_TRUE(tc.dialogs.messages[0].prompt.startsWith(text(c.text)));
    }

    QFile::remove(ExternalProgram::pathIn(tc.dir.path(), "NvoxSync"));
    tc.dialogs.messages.clear();
    pda->synchronisePda();
    EXPECT_EQ(tc.dialogs.messages.size(), 1);
    EXPECT_TRUE(tc.dialogs.messages[0].prompt.startsWith(text(740)));
}

// The toolbar keys and the menu items reach the exchange commands; here without the outside
// programs or a handheld, so each says what is missing.
TEST_F(ExchangeFixture, ToolbarKeysAndMenuItemsRunTheExchangeCommands)
{
    ctx().settings.pdaFolder = tc.path("no handheld");
    const QString receiverMissing = text(208) + ExternalProgram::pathIn(tc.dir.path(), "AmbulatorTalk");
    const QList<QPair<QString, QString>> keys{
        {"from_ambulator", receiverMissing}, {"to_ambulator", receiverMissing},
        {"From PDA", text(748)}, {"To PDA", text(748)}, {"Synchronise PDA", text(740)},
    };
    for (const auto &[key, message] : keys) {
        SCOPED_TRACE(key.toStdString());
        tc.dialogs.messages.clear();
        tc.dialogs.answers = {Dialogs::Cancel};
        window->toolbarButtonClick(key);
        ASSERT_EQ(tc.dialogs.messages.size(), 1);
        EXPECT_TRUE(tc.dialogs.messages[0].prompt.startsWith(message));
    }
    for (const char *name : {"mnuAmbulatorReceiveSelection", "mnuAmbulatorReceiveAll", "mnuAmbulatorSendSelection",
                             "mnuAmbulatorSendAll", "mnuPDAExport", "mnuPDADownload", "mnuPDASynchronise"}) {
        SCOPED_TRACE(name);
        tc.dialogs.messages.clear();
        tc.dialogs.answers = {Dialogs::Cancel};
        tc.dialogs.checklistAnswers = {[](QList<ChecklistLine> &) {}};
        trigger(name);
        EXPECT_EQ(tc.dialogs.messages.size(), 1);
    }
}
