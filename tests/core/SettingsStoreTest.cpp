// The options kept between runs: defaults, the round trip through the store, and values
// the program did not write itself.
#include "core/SettingsStore.h"

#include "TestContext.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test starts from an empty TestContext. nextRun gives a second AppContext on the same
// settings file, as a later start of the program would see it.
class SettingsStoreTest : public ::testing::Test
{
protected:
    // The next run of the program on the same settings file.
    AppContext &nextRun()
    {
        // The first run's writes must reach the file before the second QSettings opens it, or the
        // next run would read stale values.
        tc.settings->sync();
        nextSettings = std::make_unique<QSettings>(iniPath(), QSettings::IniFormat);
        next = std::make_unique<AppContext>(tc.dir.path(), tc.dialogs, *nextSettings);
        return *next;
    }
    // A settings file written by hand, read by a fresh run.
    AppContext &runWithIni(const QByteArray &text)
    {
        tc.writeFile(QStringLiteral("settings.ini"), text);
        return nextRun();
    }
    QString iniPath() const { return tc.path(QStringLiteral("settings.ini")); }
    // Reads the file through its own QSettings, as any other reader of the file would, under the
    // Settings group.
    QString storedText(const QString &key)
    {
        QSettings fresh(iniPath(), QSettings::IniFormat);
        return fresh.value(QStringLiteral("Settings/") + key).toString();
    }
    bool stored(const QString &key)
    {
        QSettings fresh(iniPath(), QSettings::IniFormat);
        return fresh.contains(QStringLiteral("Settings/") + key);
    }

    TestContext tc;
    // Declared after tc, so it is bound only once tc has built its context.
    AppContext &ctx = *tc.ctx;
    std::unique_ptr<QSettings> nextSettings;
    // Declared after nextSettings, so it is destroyed first, while the settings it was built on
    // still exist.
    std::unique_ptr<AppContext> next;
};

// Values that differ from every default, as a user's options would.
void changeEverything(Settings &s)
{
    s.enHistEdit = true;
    s.ignoreFileErrs = true;
    s.defaultPath = QStringLiteral("D:\\Surveys\\");
    s.fillIncrement = 25;
    s.comPort = 3;
    s.useModem = true;
    s.numberToDial = QStringLiteral("0,,01632 960123");
    s.cataloguePath = QStringLiteral("D:\\Catalogue\\");
    s.forceNewPath = true;
    s.forcePath = QStringLiteral("D:\\Forced\\");
    s.address2 = QStringLiteral("7");
    s.roamsteadPath = QStringLiteral("D:\\rv");
    s.downLoadCount = 12;
    s.windowFollowMouse = true;
    // The comma inside a name and the empty second entry check that the list keeps its entries and
    // their places through the store.
    s.recentFiles = {QStringLiteral("C:\\Surveys\\North, East.pdb"), QString(),
                     QStringLiteral("/home/ops/south.csv"), QStringLiteral("C:\\a.pdb")};
    s.findText = QStringLiteral("left over");
    s.newSurveyCount = 5;
}

TEST_F(SettingsStoreTest, FirstRunGivesEveryDefault)
{
    changeEverything(ctx.settings);
    // Serial 0 in the transfer slot must come back as NoSerial after loading.
    ctx.table.slot[SurveyTable::TransferSlot].serial = 0;

    // On an empty store every field is reset to its default, whatever the run held before.
    loadSettings(ctx);

    const Settings &s = ctx.settings;
    EXPECT_FALSE(s.enHistEdit);
    EXPECT_FALSE(s.ignoreFileErrs);
    EXPECT_EQ(s.defaultPath, QString());
    EXPECT_EQ(s.fillIncrement, 1);
    EXPECT_EQ(s.comPort, 1);
    EXPECT_FALSE(s.useModem);
    EXPECT_EQ(s.numberToDial, QStringLiteral("3940211734"));
    EXPECT_EQ(s.cataloguePath, QStringLiteral("C:\\"));
    EXPECT_FALSE(s.forceNewPath);
    EXPECT_EQ(s.forcePath, QStringLiteral("C:\\"));
    EXPECT_EQ(s.address2, QStringLiteral("0"));
    EXPECT_EQ(s.roamsteadPath, QStringLiteral("C:\\ravelin\\rvdata"));
    EXPECT_EQ(s.downLoadCount, 1);
    EXPECT_FALSE(s.windowFollowMouse);
    ASSERT_EQ(s.recentFiles.size(), 4);
    for (const QString &mru : s.recentFiles)
        EXPECT_TRUE(mru.isEmpty());

    // The product description is taken from language text 104, not from the store.
    EXPECT_EQ(s.productDescription, ctx.langText(104));
    EXPECT_FALSE(s.productDescription.isEmpty());
    EXPECT_EQ(s.newSurveyCount, 0);
    EXPECT_TRUE(s.findText.isEmpty());
    EXPECT_FALSE(s.decimalSeparator.isEmpty());
    EXPECT_EQ(ctx.table.slot[SurveyTable::TransferSlot].serial, SurveyTable::NoSerial);
}

TEST_F(SettingsStoreTest, SavedOptionsComeBackNextRun)
{
    changeEverything(ctx.settings);
    saveSettings(ctx, QRect(120, 240, 9600, 7200));

    AppContext &run2 = nextRun();
    loadSettings(run2);
    const Settings &s = run2.settings;
    EXPECT_TRUE(s.enHistEdit);
    EXPECT_TRUE(s.ignoreFileErrs);
    EXPECT_EQ(s.fillIncrement, 25);
    EXPECT_EQ(s.comPort, 3);
    EXPECT_TRUE(s.useModem);
    EXPECT_EQ(s.numberToDial, QStringLiteral("0,,01632 960123"));
    EXPECT_EQ(s.cataloguePath, QStringLiteral("D:\\Catalogue\\"));
    EXPECT_EQ(s.downLoadCount, 12);
    EXPECT_TRUE(s.windowFollowMouse);
    EXPECT_EQ(s.recentFiles, ctx.settings.recentFiles);

    EXPECT_EQ(run2.store.readInt(QStringLiteral("MainLeft"), -1), 120);
    EXPECT_EQ(run2.store.readInt(QStringLiteral("MainTop"), -1), 240);
    EXPECT_EQ(run2.store.readInt(QStringLiteral("MainWidth"), -1), 9600);
    EXPECT_EQ(run2.store.readInt(QStringLiteral("MainHeight"), -1), 7200);

    // The options dialog and the map own these keys; the exit save must not write the
    // run's values over them (the map works with free text while it is open).
    for (const char *key : {"DefaultPath", "ForceNewPath", "ForcePath", "Address2", "RoamsteadPath"})
        EXPECT_FALSE(stored(QString::fromLatin1(key))) << key;
    // Address2 was not written, so the next run gets the default "0", not the "7" set before
    // saving.
    EXPECT_EQ(s.address2, QStringLiteral("0"));
}

TEST_F(SettingsStoreTest, BooleansAreWrittenAsWords)
{
    ctx.settings.useModem = true;
    ctx.settings.enHistEdit = false;
    // Saving with no geometry still writes every option: booleans as the words True and False,
    // numbers as digits.
    saveSettings(ctx, std::nullopt);

    const QByteArray ini = tc.readFile(QStringLiteral("settings.ini"));
    EXPECT_TRUE(ini.contains("UseModem=True")) << ini.constData();
    EXPECT_TRUE(ini.contains("EnHistEdit=False")) << ini.constData();
    EXPECT_TRUE(ini.contains("IgnoreFileErrs=False")) << ini.constData();
    EXPECT_TRUE(ini.contains("ComPort=1")) << ini.constData();
}

TEST_F(SettingsStoreTest, MinimisedWindowKeepsThePreviousPlacement)
{
    saveSettings(ctx, QRect(100, 200, 9000, 6000));
    ctx.settings.fillIncrement = 7;
    // A save with no geometry (the minimised case) must leave the placement from the first save in
    // place while still writing the other options.
    saveSettings(ctx, std::nullopt);

    EXPECT_EQ(storedText(QStringLiteral("MainLeft")), QStringLiteral("100"));
    EXPECT_EQ(storedText(QStringLiteral("MainTop")), QStringLiteral("200"));
    EXPECT_EQ(storedText(QStringLiteral("MainWidth")), QStringLiteral("9000"));
    EXPECT_EQ(storedText(QStringLiteral("MainHeight")), QStringLiteral("6000"));
    EXPECT_EQ(storedText(QStringLiteral("FillIncrement")), QStringLiteral("7"));
}

TEST_F(SettingsStoreTest, MinimisedOnFirstRunStoresNoPlacement)
{
    // With nothing stored before, a minimised save writes no placement keys at all.
    saveSettings(ctx, std::nullopt);
    for (const char *key : {"MainLeft", "MainTop", "MainWidth", "MainHeight"})
        EXPECT_FALSE(stored(QString::fromLatin1(key))) << key;
    EXPECT_TRUE(stored(QStringLiteral("FillIncrement")));
}

TEST_F(SettingsStoreTest, DefaultPathIsTheFolderOfTheGivenPath)
{
    const struct
    {
        const char *path;
        // With a folder, the result keeps its trailing separator, of whichever kind the path used
        // last.
        const char *folder; // null: nothing changes
    } cases[] = {
        {"survey.pdb", nullptr},
        {"", nullptr},
        {"C:\\Data\\North\\survey.pdb", "C:\\Data\\North\\"},
        {"/home/ops/data/survey.pdb", "/home/ops/data/"},
        {"C:\\Data/mixed\\x.pdb", "C:\\Data/mixed\\"},
        {"C:/Data\\sub/x.pdb", "C:/Data\\sub/"},
        {"C:\\", "C:\\"},
    };
    const QString earlier = QStringLiteral("E:\\Earlier\\");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // Emptying the store before each case lets stored() see only what this one call wrote.
        tc.settings->clear();
        tc.settings->sync();
        ctx.settings.defaultPath = earlier;

        rememberDefaultPath(ctx, QString::fromLatin1(c.path));

        if (c.folder) {
            EXPECT_EQ(ctx.settings.defaultPath, QString::fromLatin1(c.folder));
            // Written at once, not at exit: another reader of the file sees it now.
            EXPECT_EQ(storedText(QStringLiteral("DefaultPath")), QString::fromLatin1(c.folder));
        } else {
            EXPECT_EQ(ctx.settings.defaultPath, earlier);
            EXPECT_FALSE(stored(QStringLiteral("DefaultPath")));
        }
    }
}

TEST_F(SettingsStoreTest, ValuesThatDoNotConvertReadAsTheDefault)
{
    // EnHistEdit=maybe is no Boolean and falls back to false, while -1 reads as true and 0 as
    // false. ComPort=70000 does not fit and gives the default 1, and FillIncrement=abc and an
    // empty DownLoadCount give their defaults too.
    AppContext &run = runWithIni("[Settings]\n"
                                 "EnHistEdit=maybe\n"
                                 "IgnoreFileErrs=-1\n"
                                 "UseModem=0\n"
                                 "mnuWindowFollowMouse=true\n"
                                 "FillIncrement=abc\n"
                                 "ComPort=70000\n"
                                 "DownLoadCount=\n"
                                 "NumberToDial=\n");
    // Set before loading, so a false result shows the stored 0 was read rather than the field just
    // being left alone.
    run.settings.useModem = true;
    loadSettings(run);
    const Settings &s = run.settings;
    EXPECT_FALSE(s.enHistEdit);
    EXPECT_TRUE(s.ignoreFileErrs);
    EXPECT_FALSE(s.useModem);
    // Only the key's exact spelling mnuWindowFollowMouse is looked up, and "true" in lower case
    // reads as a Boolean.
    EXPECT_TRUE(s.windowFollowMouse);
    EXPECT_EQ(s.fillIncrement, 1);
    EXPECT_EQ(s.comPort, 1);
    EXPECT_EQ(s.downLoadCount, 1);
    EXPECT_EQ(s.numberToDial, QString()); // an empty text is a value, not a missing key
}

TEST_F(SettingsStoreTest, TypedReadsKeepWithinTheirType)
{
    SettingsStore &st = ctx.store;
    const struct
    {
        const char *text;
        // readShort keeps -32768..32767, so "32768", "-32769" and "70000" give the default 11
        // while readInt still accepts them. Past 2147483647 readInt gives its default 22, and
        // blanks around the digits are allowed while trailing letters are not.
        qint16 asShort; // default 11
        qint32 asInt;   // default 22
    } cases[] = {
        {"-5", -5, -5},
        {" 12 ", 12, 12},
        {"32767", 32767, 32767},
        {"32768", 11, 32768},
        {"-32769", 11, -32769},
        {"70000", 11, 70000},
        {"2147483647", 11, 2147483647},
        {"2147483648", 11, 22},
        {"abc", 11, 22},
        {"12abc", 11, 22},
        {"", 11, 22},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        st.writeString(QStringLiteral("Value"), QString::fromLatin1(c.text));
        EXPECT_EQ(st.readShort(QStringLiteral("Value"), 11), c.asShort);
        EXPECT_EQ(st.readInt(QStringLiteral("Value"), 22), c.asInt);
    }

    // A missing key gives back the default for every typed read.
    EXPECT_EQ(st.readShort(QStringLiteral("Missing"), 11), 11);
    EXPECT_EQ(st.readInt(QStringLiteral("Missing"), 22), 22);
    EXPECT_TRUE(st.readBool(QStringLiteral("Missing"), true));
    EXPECT_EQ(st.readString(QStringLiteral("Missing"), QStringLiteral("def")), QStringLiteral("def"));

    // The map options live in their own section.
    st.writeString(QLatin1String(SettingsStore::mapSection), QStringLiteral("OptSerialNo"), QStringLiteral("1"));
    EXPECT_TRUE(st.contains(QLatin1String(SettingsStore::mapSection), QStringLiteral("OptSerialNo")));
    EXPECT_FALSE(st.contains(QLatin1String(SettingsStore::settingsSection), QStringLiteral("OptSerialNo")));
}

TEST(SettingsText, BooleanConversion)
{
    const struct
    {
        const char *text;
        std::optional<bool> value;
    } cases[] = {
        {"True", true},   {"False", false}, {"true", true},  {"FALSE", false},
        {"0", false},     {"1", true},      {"-1", true},    {"2.5", true},
        {"0.0", false},   {"maybe", std::nullopt},           {"", std::nullopt},
        {"yes", std::nullopt},
    };
    // Words are matched in any case. Numeric text is false only when its value is zero ("0",
    // "0.0"), so "-1" and "2.5" are true. Anything else has no value.
    for (const auto &c : cases)
        EXPECT_EQ(textToBool(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
}

TEST(SettingsText, IntegerConversion)
{
    const struct
    {
        const char *text;
        std::optional<qint64> value;
    } cases[] = {
        {"42", 42},
        {"-7", -7},
        {" 8 ", 8},
        {"7.2", 7},
        {"70000", 70000},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"", std::nullopt},
        {"True", std::nullopt},
    };
    // Blanks around the number are allowed and "7.2" gives 7, but trailing letters or a Boolean
    // word give no value.
    for (const auto &c : cases)
        EXPECT_EQ(textToInteger(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
    // Digits before a NUL character are no number, whatever follows; the Boolean reading
    // of the same text agrees.
    for (const QString &text : {QString::fromLatin1("12\0abc", 6), QString::fromLatin1("7\0", 2)}) {
        EXPECT_EQ(textToInteger(text), std::nullopt);
        EXPECT_EQ(textToBool(text), std::nullopt);
    }
}

} // namespace
