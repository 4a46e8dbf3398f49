// The Options dialog's logic: what it shows, what takes effect at once, and what OK writes.
#include "app/Options.h"

#include "TestContext.h"
#include "core/RecordEditor.h"

#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// Counts calls to configureAddress2EditBox, so a test can see whether OK reconfigured the record
// editor: once after an accepted OK, never after a cancel.
class CountingEditor : public NullRecordEditor
{
public:
    int configured = 0;
    void configureAddress2EditBox() override { ++configured; }
};

class OptionsTest : public ::testing::Test
{
protected:
    // Points the context's editor at the counting editor, so any call Options makes on ctx.editor
    // is counted.
    OptionsTest() { tc.ctx->editor = &editor; }

    AppContext &ctx() { return *tc.ctx; }
    QString text(int n) { return ctx().langText(n); }
    // Syncs the live settings, then reads the key through a second QSettings on the same ini file,
    // so the value checked is what reached the file under the Settings group and not what the live
    // object holds.
    QString stored(const QString &key)
    {
        tc.settings->sync();
        QSettings fresh(tc.path(QStringLiteral("settings.ini")), QSettings::IniFormat);
        return fresh.value(QStringLiteral("Settings/") + key).toString();
    }

    TestContext tc;
    CountingEditor editor;
};

TEST_F(OptionsTest, IncrementMustBeFromOneTo9999999)
{
    // Both bounds are accepted, surrounding blanks are trimmed (" 42 " gives 42), and one past the
    // top, zero, empty, letters and a negative number are all refused.
    const struct { const char *typed; bool accepted; } cases[] = {
        {"9999999", true}, {"1", true}, {" 42 ", true},
        {"10000000", false}, {"0", false}, {"", false}, {"abc", false}, {"-3", false},
    };
    for (const auto &c : cases) {
        tc.dialogs.messages.clear();
        // Starts every case at 7, so a refused entry can be shown to leave the setting untouched.
        ctx().settings.fillIncrement = 7;
        Options options(ctx());
        options.serialIncrement = c.typed;
        EXPECT_EQ(options.ok(), c.accepted) << c.typed;
        if (c.accepted) {
            // The expected value is worked out as the code must: trimmed, then read as an integer.
            EXPECT_EQ(ctx().settings.fillIncrement, QString(c.typed).trimmed().toInt()) << c.typed;
            EXPECT_TRUE(tc.dialogs.messages.isEmpty()) << c.typed;
        } else {
            EXPECT_EQ(ctx().settings.fillIncrement, 7) << c.typed;
            // A refusal shows exactly one message, text 251, with buttons 0, and OK returns false.
            ASSERT_EQ(tc.dialogs.messages.size(), 1) << c.typed;
            EXPECT_EQ(tc.dialogs.messages[0].prompt, text(251));
            EXPECT_EQ(tc.dialogs.messages[0].buttons, 0);
        }
    }
}

TEST_F(OptionsTest, PortOutsideOneToEightIsSetBackToOne)
{
    // Stored ports 0, 9 and -2 are set back to 1. Ports 1 to 4 have buttons with index port minus
    // one (3 gives 2), and ports 6 and 8 are kept but have no button (-1).
    const struct { qint16 stored, after; int button; } cases[] = {
        {0, 1, 0}, {9, 1, 0}, {-2, 1, 0}, {3, 3, 2}, {4, 4, 3}, {6, 6, -1}, {8, 8, -1},
    };
    for (const auto &c : cases) {
        ctx().settings.comPort = c.stored;
        Options options(ctx());
        // Only constructing Options corrects the stored port in the live settings, with no OK
        // needed.
        EXPECT_EQ(ctx().settings.comPort, c.after) << c.stored;
        EXPECT_EQ(options.portIndex(), c.button) << c.stored;
        // A port without a button is still named in the frame.
        EXPECT_EQ(options.portFrameCaption(), text(241) + QString::number(c.after)) << c.stored;
    }
}

TEST_F(OptionsTest, CancelKeepsPortAndConnectionButDropsTheRest)
{
    // The first answer makes edits, but its increment of 0 is refused, so a message appears and
    // the dialog is asked again. The second answer, nullopt, ends it without OK.
    tc.dialogs.optionsAnswers = {[](Options &o) {
                                     o.choosePort(2);
                                     o.chooseConnectionType(1);
                                     o.enableHistoryEdit = true;
                                     o.numberToDial = "999";
                                     o.serialIncrement = "0"; // refused: the dialog stays
                                 },
                                 std::nullopt};
    optionsCommand(ctx());
    EXPECT_EQ(tc.dialogs.messages.size(), 1);
    // Button 2 gives port 3 and connection type 1 sets useModem. Both took effect when chosen, so
    // they outlive the cancel, while the history flag, number and Address2 keep their old values.
    EXPECT_EQ(ctx().settings.comPort, 3);
    EXPECT_TRUE(ctx().settings.useModem);
    EXPECT_FALSE(ctx().settings.enHistEdit);
    EXPECT_EQ(ctx().settings.numberToDial, "3940211734");
    EXPECT_EQ(editor.configured, 0);
    EXPECT_FALSE(tc.settings->contains("Settings/Address2"));
}

TEST_F(OptionsTest, ForcedFolderIsStoredOnlyWhenTicked)
{
    // Store and settings both start at /old with forcing on.
    ctx().store.writeString(QStringLiteral("ForcePath"), QStringLiteral("/old"));
    ctx().settings.forcePath = QStringLiteral("/old");
    ctx().settings.forceNewPath = true;

    Options cleared(ctx());
    cleared.force = false;
    cleared.defaultPath = QStringLiteral("/new");
    ASSERT_TRUE(cleared.ok());
    // Unticked, the new path is neither written nor adopted, but ForceNewPath is written as False
    // and cleared in memory.
    EXPECT_EQ(stored("ForcePath"), "/old");
    EXPECT_EQ(stored("ForceNewPath"), "False");
    EXPECT_FALSE(ctx().settings.forceNewPath);
    EXPECT_EQ(ctx().settings.forcePath, "/old");

    Options ticked(ctx());
    ticked.force = true;
    ticked.defaultPath = QStringLiteral("/new");
    ASSERT_TRUE(ticked.ok());
    // Ticked, the new path is written, ForceNewPath becomes True and the live forcePath follows.
    EXPECT_EQ(stored("ForcePath"), "/new");
    EXPECT_EQ(stored("ForceNewPath"), "True");
    EXPECT_EQ(ctx().settings.forcePath, "/new");
}

TEST_F(OptionsTest, OkTakesEveryEditAndStoresTheLocationSystem)
{
    Options options(ctx());
    EXPECT_EQ(options.address2Index, 0);
    options.enableHistoryEdit = true;
    options.loadBadRecs = true;
    options.numberToDial = QStringLiteral("0123");
    options.address2Index = 7;
    ASSERT_TRUE(options.ok());
    const Settings &s = ctx().settings;
    EXPECT_TRUE(s.enHistEdit);
    EXPECT_TRUE(s.ignoreFileErrs);
    EXPECT_EQ(s.numberToDial, "0123");
    // Index 7 is kept as the code "7", both in memory and in the file, and the editor is
    // reconfigured once.
    EXPECT_EQ(s.address2, "7");
    EXPECT_EQ(stored("Address2"), "7");
    EXPECT_EQ(editor.configured, 1);
    // Written at exit, not here.
    EXPECT_FALSE(tc.settings->contains("Settings/EnHistEdit"));
}

TEST_F(OptionsTest, AStoredCodeThatNamesNoSystemSelectsNothingAndStays)
{
    ctx().settings.address2 = QStringLiteral("22");
    Options options(ctx());
    // A code that matches no system shows index -1, and OK with nothing chosen keeps the stored
    // code.
    EXPECT_EQ(options.address2Index, -1);
    ASSERT_TRUE(options.ok());
    EXPECT_EQ(ctx().settings.address2, "22");
}

TEST_F(OptionsTest, ChosenFolderReplacesThePathOnlyWhenItExists)
{
    Options options(ctx());
    options.defaultPath = QStringLiteral("/before");
    // The three answers are a folder that does not exist, an empty answer and an existing folder.
    // Only the last replaces the path, in native separators.
    tc.dialogs.folders = {tc.path(QStringLiteral("missing")), QString(), tc.dir.path()};
    options.chooseFolder();
    EXPECT_EQ(options.defaultPath, "/before");
    options.chooseFolder(); // cancelled
    EXPECT_EQ(options.defaultPath, "/before");
    options.chooseFolder();
    EXPECT_EQ(options.defaultPath, QDir::toNativeSeparators(tc.dir.path()));
}

// Where the Windows program's default folder "C:\" stands on this system.
QString windowsDefaultHere()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\");
#else
    // Elsewhere the home folder in native separators stands for the Windows default.
    return QDir::toNativeSeparators(QDir::homePath());
#endif
}

TEST_F(OptionsTest, TheWindowsDefaultFolderIsTheHomeFolderOnOtherSystems)
{
    // Case and slash direction do not matter for the drive root, but any other path is shown as
    // stored, even a Windows subfolder.
    const struct
    {
        const char *stored;
        QString shown;
    } cases[] = {
        {"C:\\", windowsDefaultHere()},
        {"c:\\", windowsDefaultHere()},
        {"C:/", windowsDefaultHere()},
        {"/srv/surveys", "/srv/surveys"},
        {"C:\\surveys", "C:\\surveys"},
    };
    for (const auto &c : cases) {
        ctx().settings.forcePath = c.stored;
        Options options(ctx());
        EXPECT_EQ(options.defaultPath, c.shown) << c.stored;
    }

    // The folder chooser starts there too.
    ctx().settings.forcePath = QStringLiteral("C:\\");
    Options options(ctx());
    options.chooseFolder();
    // One chooser call was made, and it started at the mapped folder, not at "C:\".
    EXPECT_EQ(tc.dialogs.startFolders, QStringList{windowsDefaultHere()});
}

TEST_F(OptionsTest, EachPortNumberNamesTheSystemPortItStandsFor)
{
    // Button i names the i-th system port in the order given, not sorted, and shows text 713 when
    // there are fewer. With five system ports, COM4, the fifth, gets no button.
    Options options(ctx());
    const struct
    {
        QStringList system;
        QStringList shown; // ports 1..4
    } cases[] = {
        {{}, {text(713), text(713), text(713), text(713)}},
        {{"ttyUSB0"}, {"ttyUSB0", text(713), text(713), text(713)}},
        {{"COM3", "COM7", "COM1", "COM9", "COM4"}, {"COM3", "COM7", "COM1", "COM9"}},
    };
    for (const auto &c : cases) {
        QStringList shown;
        for (int i = 0; i < Options::PortButtons; ++i)
            shown.append(options.portDevice(i, c.system));
        EXPECT_EQ(shown, c.shown) << c.system.join(",").toStdString();
    }
    // Keeps the text-713 cases meaningful: an empty placeholder could not be told apart from an
    // empty name.
    EXPECT_FALSE(text(713).isEmpty());
}

} // namespace

namespace {

TEST_F(OptionsTest, MapSourceSettingsStartEmptyAndOkStoresThemTrimmed)
{
    {
        // The inner block ends this Options before the second one reads back what OK stored.
        Options options(ctx());
        EXPECT_TRUE(options.tileUrl.isEmpty());
        EXPECT_TRUE(options.tileAttribution.isEmpty());
        EXPECT_TRUE(options.mbTilesPath.isEmpty());
        options.tileUrl = QStringLiteral(" https://tiles.example.org/{z}/{x}/{y}.png ");
        options.tileAttribution = QStringLiteral("Example tiles");
        // Queued answer for the file chooser, which stores the file with native separators.
        tc.dialogs.files = {tc.path(QStringLiteral("district.mbtiles"))};
        options.chooseMbTilesFile();
        ASSERT_TRUE(options.ok());
    }
    const Options again(ctx());
    EXPECT_EQ(again.tileUrl, "https://tiles.example.org/{z}/{x}/{y}.png");
    EXPECT_EQ(again.tileAttribution, "Example tiles");
    EXPECT_EQ(again.mbTilesPath, QDir::toNativeSeparators(tc.path(QStringLiteral("district.mbtiles"))));
    // The URL is also stored in the shared store, in group MapPointOptions under TileUrl.
    EXPECT_EQ(ctx().store.readString(QStringLiteral("MapPointOptions"), QStringLiteral("TileUrl"), QString()),
              "https://tiles.example.org/{z}/{x}/{y}.png");
}

} // namespace
