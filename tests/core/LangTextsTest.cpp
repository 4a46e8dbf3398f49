#include "TestContext.h"

#include "core/Clock.h"
#include "core/LangTexts.h"
#include "core/RecordEditor.h"
#include "core/StatusLetters.h"
#include "core/TextUtils.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(LangTexts, TakesTheLineThatStartsWithTheNumber)
{
    // The digits 185 stand inside the text of an earlier line; only the key counts.
    TestContext tc("101 Found 185 loggers\n185 L\n186 \n187\n");
    // A line's key is only the run of digits it starts with, and the text is whatever follows the
    // one separating blank, so the later 185 in this text does not make it key 185.
    EXPECT_EQ(tc.ctx->langText(101), "Found 185 loggers");
    EXPECT_EQ(tc.ctx->langText(185), "L");
    EXPECT_EQ(tc.ctx->langText(186), ""); // key and separator only: an empty text
    EXPECT_TRUE(tc.dialogs.messages.isEmpty());

    EXPECT_EQ(tc.ctx->langText(187), ""); // the digits without a separator are no text
    // Only key 187 failed, so exactly one message was raised, with button code 0 for a plain box.
    ASSERT_EQ(tc.dialogs.messages.size(), 1);
    EXPECT_EQ(tc.dialogs.messages[0].prompt, "Error: Could not open Language File...");
    EXPECT_EQ(tc.dialogs.messages[0].buttons, 0);
}

TEST(LangTexts, OnlyPlainDigitsMakeAKey)
{
    // Arabic-Indic and full-width digits are digits to Unicode but no number to the key; such
    // a line once became text 0 and hid the real one after it.
    TestContext tc("\xD9\xA1\xD9\xA2\xD9\xA3 Arabic-Indic\n\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x91 Full-width\n"
                   "000 Zero\n123 Plain\n");
    // Leading zeros are allowed, so "000" is key 0 and the non-ASCII digit lines ahead of it do
    // not take that key.
    EXPECT_EQ(tc.ctx->langText(0), "Zero");
    // The full-width "001" line does not count as key 1 either.
    EXPECT_EQ(tc.ctx->langText(1), "");
    EXPECT_EQ(tc.ctx->langText(123), "Plain");
}

TEST(LangTexts, ToleratesByteOrderMarkAndCrLf)
{
    // The UTF-8 byte order mark before the first key and the CR of each CRLF must not end up in
    // the key or the text.
    TestContext tc("\xEF\xBB\xBF" "101 First\r\n102 Caf\xC3\xA9\r\n");
    EXPECT_EQ(tc.ctx->langText(101), "First");
    EXPECT_EQ(tc.ctx->langText(102), QString::fromUtf8("Caf\xC3\xA9"));
}

TEST(LangTexts, FailuresAreReportedOncePerFileAndOncePerNumber)
{
    TestContext tc("101 One\n");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tc.ctx->langText(150), "");
        EXPECT_EQ(tc.ctx->langText(151), "");
    }
    // Three rounds over two missing keys still give only two messages, one per number.
    EXPECT_EQ(tc.dialogs.messages.size(), 2);

    QFile::remove(tc.path("lang_en.txt"));
    // One second on the stub clock allows the next lookup to look at the disk and find the file
    // gone.
    tc.clock->advance(1000);
    tc.dialogs.messages.clear();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(tc.ctx->langText(101), "");
    // Twenty lookups against the missing file give a single message for the file, not one per
    // call.
    EXPECT_EQ(tc.dialogs.messages.size(), 1);
}

TEST(LangTexts, ReadsTheFileAgainWhenItChanges)
{
    TestContext tc("101 Old\n");
    EXPECT_EQ(tc.ctx->langText(101), "Old");
    tc.writeFile("lang_en.txt", "101 New text\n");
    // Make the change visible even on a file system with coarse time stamps.
    QFile f(tc.path("lang_en.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Pushing the time stamp ten seconds ahead makes the rewrite show as a change.
    f.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
    f.close();
    EXPECT_EQ(tc.ctx->langText(101), "Old") << "the disk is looked at once a second at most";
    // After a second the disk is checked again, the changed time stamp is seen and the file is
    // read again.
    tc.clock->advance(1000);
    EXPECT_EQ(tc.ctx->langText(101), "New text");
}

TEST(LangTexts, UsesTheFirstLanguageFileInTheFolder)
{
    TestContext tc("101 English\n");
    tc.writeFile("lang_de.txt", "101 Deutsch\n");
    LangTexts fresh(tc.dir.path());
    // With lang_de.txt beside lang_en.txt, a fresh LangTexts on the folder reads the German file.
    EXPECT_EQ(fresh.text(101), "Deutsch");
}

TEST(StatusLetters, DisplayedTextOfALetter)
{
    TestContext tc("184 Warn\n185 Leak\n186 None\n");
    const struct { const char *in; const char *out; } cases[] = {
        {" l ", "Leak"}, {"Leaking", "Leak"}, {"w", "Warn"}, {"N", "None"}, {"x", ""}, {"", ""}, {"   ", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(statusLetterText(*tc.ctx, c.in), c.out) << c.in;
    EXPECT_TRUE(tc.dialogs.messages.isEmpty());
}

TEST(StatusLetters, LeakLetterFromLevels)
{
    // The cases put the boundary between a difference of 15 (40 - 25, "N") and 16 (41 - 25 or 16 -
    // 0, "L"). 32767 - (-1) overflows 16 bits to -32768 and so reads as "N".
    const struct { qint16 level, spread; const char *letter; } cases[] = {
        {40, 25, "N"}, {41, 25, "L"}, {0, 99, "N"}, {16, 0, "L"},
        {32767, -1, "N"}, // the difference wraps to a negative number
    };
    for (const auto &c : cases)
        EXPECT_EQ(leakStatusLetter("W", c.level, c.spread), c.letter) << c.level << " " << c.spread;
}

TEST(ShowMessage, HidesTheEditorFirstAndGivesPlainBoxesNoTitle)
{
    // An editor that is open until it is told to hide, and counts the times.
    struct OpenEditor : NullRecordEditor
    {
        bool visible = true;
        int hidden = 0;
        bool isEditorVisible() const override { return visible; }
        void hideEditor() override { ++hidden, visible = false; }
    } editor;
    TestContext tc;
    tc.ctx->editor = &editor;
    // The dialog stub answers the first message with Yes, and showMessage hands that answer back.
    tc.dialogs.answers = {Dialogs::Yes};
    EXPECT_EQ(tc.ctx->showMessage("Sure?", Dialogs::YesNo, "Title"), Dialogs::Yes);
    EXPECT_EQ(editor.hidden, 1);
    editor.visible = true;
    tc.ctx->showMessage("Done", 0, "Ignored title");
    EXPECT_EQ(editor.hidden, 2);
    // The editor is already hidden here, so hideEditor must not be called a third time.
    tc.ctx->showMessage("Again", 0, QString());
    EXPECT_EQ(editor.hidden, 2) << "a hidden editor is left alone";
    ASSERT_EQ(tc.dialogs.messages.size(), 3);
    EXPECT_EQ(tc.dialogs.messages[0].title, "Title");
    // A plain box (buttons 0) drops the title it was given, while the Yes/No box keeps its own.
    EXPECT_EQ(tc.dialogs.messages[1].title, "");
}

TEST(ShellUtils, TextHelpers)
{
    // The two-character sequence backslash n becomes CR LF, including at the end of the text.
    EXPECT_EQ(expandLineBreaks("One\\nTwo\\n"), "One\r\nTwo\r\n");
    EXPECT_EQ(fileTitle("C:\\Surveys\\North.PDB"), "North.PDB");
    EXPECT_EQ(fileTitle("/home/crew/surveys/North.pdb"), "North.pdb");
    EXPECT_EQ(fileTitle(""), "");
    EXPECT_EQ(textAfterLast("a.b.c", "."), "c");
    EXPECT_EQ(textAfterLast("abc.", "."), "");
    EXPECT_EQ(textAfterLast("abc", "."), "abc");
    // With no separator found, or an empty one, the whole text comes back.
    EXPECT_EQ(textAfterLast("abc", ""), "abc");
    // Texts shorter than eight characters are padded on the left with underscores; longer ones are
    // left as they are.
    EXPECT_EQ(padWithUnderscores("1234"), "____1234");
    EXPECT_EQ(padWithUnderscores("123456789"), "123456789");
}
