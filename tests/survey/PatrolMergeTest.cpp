/*
 * Tests the two patrol merges: mergePatrolIntoFile adds each patrol logger's newest reading to a
 * destination survey file matched by serial, and mergeFileByCoordinate merges a patrol file into
 * an open survey matched by location text. The helpers write and read survey files through the
 * context's single table, so each writeSurvey or readSurvey call replaces what that table held.
 * openWindow loads records into a document marked as changed. The tests check the report text, the
 * log document, the numbered backup made before writing, and that refusals leave files and save
 * state untouched, and then check mergeLocationKey on its own.
 */
#include "SurveyFixtures.h"

#include "data/SurveyFile.h"
#include "survey/PatrolMerge.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

Reading night(const QString &date, qint16 level, qint16 spread = 5)
{
    // The fixed second field is "N" and the spread defaults to 5.
    return {date, QStringLiteral("N"), level, spread};
}

// Readings fill positions from 1 upward, replacing the one logger() put in position 1; the
// location goes in comment2 and is empty by default.
LoggerRecord withReadings(qint32 serial, const std::vector<Reading> &readings, const QString &location = QString())
{
    LoggerRecord r = logger(serial);
    r.comment2 = location;
    for (size_t k = 0; k < readings.size(); ++k)
        r.setReading(k + 1, readings[k]);
    return r;
}

class PatrolMergeTest : public ::testing::Test
{
protected:
    // Writes records as a survey file in the program's own form.
    QString writeSurvey(const QString &name, const std::vector<LoggerRecord> &records)
    {
        // Fills slots from 1 and sets surveyCount on the shared table, so anything read or loaded
        // into it earlier is overwritten.
        SurveyTable &table = tc.ctx->table;
        for (size_t i = 0; i < records.size(); ++i)
            table.slot[i + 1] = records[i];
        table.surveyCount = int(records.size());
        const QString path = tc.path(name);
        EXPECT_EQ(writeSurveyFile(*tc.ctx, path, false, false), SurveyFileOk);
        return path;
    }

    std::vector<LoggerRecord> readSurvey(const QString &path)
    {
        // Reads into the shared table and then copies slots 1 to surveyCount out, so later use of
        // the table cannot change the returned records.
        EXPECT_EQ(readSurveyFile(*tc.ctx, path), SurveyFileOk);
        const SurveyTable &table = tc.ctx->table;
        std::vector<LoggerRecord> records;
        for (int i = 1; i <= table.surveyCount; ++i)
            records.push_back(table.slot[i]);
        return records;
    }

    // A survey window holding records, named like the file it came from.
    void openWindow(SurveyDocument &doc, const QString &name, const std::vector<LoggerRecord> &records)
    {
        load(tc, doc, records);
        doc.dmaName = name;
        doc.setCaption(tc.path(name));
        // Set so tests can see whether a merge clears it; dmaName is the name compared with the
        // destination file's name.
        doc.askForSave = true;
    }

    QStringList prompts() const
    {
        QStringList p;
        for (const auto &m : tc.dialogs.messages)
            p << m.prompt;
        return p;
    }

    TestContext tc;
};

const qint32 s1 = 1000001, s2 = 1000002, s8 = 1000008, s9 = 1000009;

} // namespace

TEST_F(PatrolMergeTest, IntoFileAddsNewestReadingsAppendsMissingLoggersAndSecondRunWritesNothing)
{
    std::vector<Reading> full;
    // Fifty readings with levels 1 to 50; the day is k % 28 + 1, zero-padded, so k = 1 gives
    // 2026/10/02.
    for (int k = 1; k <= 50; ++k)
        full.push_back(night(QStringLiteral("2026/10/%1").arg(k % 28 + 1, 2, 10, QLatin1Char('0')), qint16(k)));
    const QString destination = writeSurvey("North.pdb", {withReadings(s1, full), withReadings(s2, {night("2026/11/01", 20)})});
    const QByteArray before = tc.readFile("North.pdb");

    const Reading fresh = night("2026/12/01", 60, 10);
    SurveyDocument patrol(*tc.ctx);
    // Patrol order s2, s9, s1, s8: s1 and s2 are in the destination, s9 and s8 are not.
    openWindow(patrol, "DMA_North.pdb", {withReadings(s2, {fresh}), withReadings(s9, {fresh}),
                                         withReadings(s1, {fresh}), withReadings(s8, {fresh})});
    const MergeOutcome outcome = mergePatrolIntoFile(*tc.ctx, patrol, destination);

    ASSERT_EQ(outcome.result, MergeResult::Merged);
    const QString expected = QStringLiteral("Merge report\n\n"
                                            "1000002 - new reading added\n"
                                            "1000001 - new reading added\n"
                                            "2 logger(s) updated with a new reading.\n"
                                            "\nLoggers not found in the destination survey (added to it):\n"
                                            "01000008\n01000009\n"
                                            "\nEnd of merge report.");
    // Updated loggers are reported in patrol order, and the missing ones as eight-digit serials in
    // ascending order, 01000008 before 01000009, although the file gets them in patrol order.
    EXPECT_EQ(outcome.report, expected);
    ASSERT_EQ(tc.documents.size(), 1);
    EXPECT_EQ(tc.documents[0].first, "Merge DMA_North.pdb.log");
    EXPECT_EQ(tc.documents[0].second, expected);
    // The names agree once the prefix is left out: no question, only the backup message.
    EXPECT_EQ(prompts(), QStringList{tc.ctx->langText(225) + tc.path("North.pdb.000")});
    // The .000 backup holds the file's bytes from before the merge.
    EXPECT_EQ(tc.readFile("North.pdb.000"), before);
    EXPECT_TRUE(patrol.askForSave) << "only the destination was written, not the patrol";

    const auto merged = readSurvey(destination);
    ASSERT_EQ(merged.size(), 4u);
    // The destination keeps its own order, s1 then s2, although the patrol listed s2 first.
    EXPECT_EQ(merged[0].serial, s1);
    EXPECT_EQ(merged[0].reading(1), fresh);
    EXPECT_EQ(merged[0].reading(2), full[0]);
    // The fresh reading takes position 1, full[0] moves to 2 and full[48] to 50, and full[49] is
    // dropped.
    EXPECT_EQ(merged[0].reading(50), full[48]) << "the oldest reading falls off";
    EXPECT_EQ(merged[1].reading(1), fresh);
    EXPECT_EQ(merged[1].readingDate(2), "2026/11/01");
    // Missing loggers follow in patrol order, whole.
    EXPECT_EQ(merged[2].serial, s9);
    EXPECT_EQ(merged[3].serial, s8);
    EXPECT_EQ(merged[3].reading(1), fresh);

    const QByteArray afterFirst = tc.readFile("North.pdb");
    tc.documents.clear();
    tc.dialogs.messages.clear();
    SurveyDocument again(*tc.ctx);
    openWindow(again, "DMA_North.pdb", {withReadings(s2, {fresh}), withReadings(s1, {fresh})});
    // The same readings a second time: both loggers already hold them, so no message is shown, no
    // .001 backup is made and the file bytes do not change; the report lists the serials with no
    // suffix.
    const MergeOutcome second = mergePatrolIntoFile(*tc.ctx, again, destination);
    EXPECT_EQ(second.result, MergeResult::NothingToMerge);
    EXPECT_EQ(second.report, "Merge report\n\n1000002\n1000001\nNo loggers were updated.\n\nEnd of merge report.");
    EXPECT_TRUE(prompts().isEmpty());
    EXPECT_FALSE(QFile::exists(tc.path("North.pdb.001")));
    EXPECT_EQ(tc.readFile("North.pdb"), afterFirst);
    EXPECT_TRUE(again.askForSave);
}

TEST_F(PatrolMergeTest, IntoFileLeavesThePatrolsSaveStateAsItWas)
{
    // A downloaded patrol has no file; an opened one may or may not carry changes.
    const struct { bool askForSave, neverBeenSaved; } states[] = {{true, true}, {true, false}, {false, false}};
    for (const auto &state : states) {
        SCOPED_TRACE(testing::Message() << "askForSave " << state.askForSave << ", neverBeenSaved " << state.neverBeenSaved);
        const QString destination = writeSurvey("North.pdb", {withReadings(s1, {night("2026/11/01", 20)})});
        SurveyDocument patrol(*tc.ctx);
        openWindow(patrol, "DMA_North.pdb", {withReadings(s1, {night("2026/12/01", 30)}), logger(s9)});
        patrol.askForSave = state.askForSave;
        patrol.neverBeenSaved = state.neverBeenSaved;
        // Each save state must come back unchanged, and no file appears under the patrol's name.
        ASSERT_EQ(mergePatrolIntoFile(*tc.ctx, patrol, destination).result, MergeResult::Merged);
        EXPECT_EQ(patrol.askForSave, state.askForSave);
        EXPECT_EQ(patrol.neverBeenSaved, state.neverBeenSaved);
        EXPECT_FALSE(QFile::exists(tc.path("DMA_North.pdb")));
        // Removing the backup means each round's merge makes .000 again instead of the next
        // number.
        QFile::remove(destination + ".000");
    }
}

TEST_F(PatrolMergeTest, NamesAreComparedWithoutTheSurveyPrefix)
{
    // The prefix is dropped from either name whatever its case, but the rest is compared
    // case-sensitively, so DMA_North.pdb against north.pdb asks.
    const struct { const char *patrol, *destination; bool asks; } cases[] = {
        {"DMA_North.pdb", "North.pdb", false},
        {"dma_North.pdb", "North.pdb", false},
        {"North.pdb", "DMA_North.pdb", false},
        {"DMA_North.pdb", "north.pdb", true},
        {"DMA_South.pdb", "North.pdb", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.patrol) + " into " + c.destination);
        const QString destination = writeSurvey(c.destination, {withReadings(s1, {night("2026/11/01", 20)})});
        const QByteArray before = tc.readFile(c.destination);
        tc.dialogs.messages.clear();
        // Cancel is queued, so a case that asks is refused and its destination stays as it was
        // written.
        tc.dialogs.answers = {Dialogs::Cancel};
        SurveyDocument patrol(*tc.ctx);
        openWindow(patrol, c.patrol, {withReadings(s1, {night("2026/12/01", 30)})});
        const MergeOutcome outcome = mergePatrolIntoFile(*tc.ctx, patrol, destination);
        if (c.asks) {
            EXPECT_EQ(outcome.result, MergeResult::Refused);
            ASSERT_EQ(tc.dialogs.messages.size(), 1);
            EXPECT_EQ(tc.dialogs.messages[0].prompt, QStringLiteral("Most recent patrol (%1) and destination (%2) filenames do not match, continue?")
                                                         .arg(c.patrol, c.destination));
            EXPECT_EQ(tc.dialogs.messages[0].buttons, Dialogs::OkCancel);
            EXPECT_EQ(tc.readFile(c.destination), before);
        } else {
            EXPECT_EQ(outcome.result, MergeResult::Merged);
        }
        QFile::remove(destination + ".000");
    }
}

TEST_F(PatrolMergeTest, OnlyTheFirstOfADuplicatedSerialGetsTheReading)
{
    const QString destination = writeSurvey("North.pdb", {withReadings(s1, {night("2026/11/01", 20)}), logger(s2),
                                                          withReadings(s1, {night("2026/11/01", 20)})});
    tc.dialogs.answers = {Dialogs::Yes}; // open it although a serial is there twice
    SurveyDocument patrol(*tc.ctx);
    openWindow(patrol, "DMA_North.pdb", {withReadings(s1, {night("2026/12/01", 30)})});
    ASSERT_EQ(mergePatrolIntoFile(*tc.ctx, patrol, destination).result, MergeResult::Merged);
    const auto merged = readSurvey(destination);
    ASSERT_EQ(merged.size(), 3u);
    // Only the first s1 gets the fresh reading; the copy in the third slot keeps its single old
    // reading and has nothing in position 2.
    EXPECT_EQ(merged[0].readingDate(1), "2026/12/01");
    EXPECT_EQ(merged[2].readingDate(1), "2026/11/01");
    EXPECT_EQ(merged[2].readingDate(2), "");
}

TEST_F(PatrolMergeTest, BackupTakesTheFirstFreeNumber)
{
    const QString destination = writeSurvey("North.pdb", {withReadings(s1, {night("2026/11/01", 20)})});
    // .000 and .001 already exist, so the merge backs up to .002 and leaves the old backups as
    // they were.
    tc.writeFile("North.pdb.000", "old");
    tc.writeFile("North.pdb.001", "older");
    SurveyDocument patrol(*tc.ctx);
    openWindow(patrol, "DMA_North.pdb", {withReadings(s1, {night("2026/12/01", 30)})});
    const MergeOutcome outcome = mergePatrolIntoFile(*tc.ctx, patrol, destination);
    EXPECT_EQ(outcome.backupName, destination + ".002");
    EXPECT_EQ(tc.readFile("North.pdb.000"), "old");
    EXPECT_TRUE(QFile::exists(destination + ".002"));
}

TEST_F(PatrolMergeTest, RefusalsLeaveTheDestinationAsItWas)
{
    // A name so long that no backup name fits beside it: the copy fails even for root.
    const QString longName = QString(250, u'n') + ".pdb";
    // In the third case the loop adds 6998 loggers, making 6999 with s1; the patrol's unknown
    // loggers s8 and s9 would bring the destination to 7001.
    const struct { const char *what; QString file; int permissions; qint32 extraLoggers; int text; MergeResult result; } cases[] = {
        {"read-only", "North.pdb", 0444, 0, 650, MergeResult::Refused},
        {"backup fails", longName, 0644, 0, 702, MergeResult::BackupFailed},
        {"past 7000 loggers", "North.pdb", 0644, 6999, 703, MergeResult::TooManyLoggers},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<LoggerRecord> records{withReadings(s1, {night("2026/11/01", 20)})};
        for (qint32 i = 1; i < c.extraLoggers; ++i)
            records.push_back(logger(2000000 + i));
        const QString destination = tc.path(c.file);
        // Written under a fixed name and then renamed to the case's file name.
        QFile::rename(writeSurvey("written.pdb", records), destination);
        // 0444 gives read-only for everyone; any other value gives the owner read and write.
        QFile::setPermissions(destination, QFileDevice::Permissions(
            c.permissions == 0444 ? QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther
                                  : QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const QByteArray before = tc.readFile(c.file);
        tc.dialogs.messages.clear();
        SurveyDocument patrol(*tc.ctx);
        openWindow(patrol, "DMA_" + c.file, {withReadings(s1, {night("2026/12/01", 30)}), logger(s8), logger(s9)});
        const MergeOutcome outcome = mergePatrolIntoFile(*tc.ctx, patrol, destination);
        EXPECT_EQ(outcome.result, c.result);
        ASSERT_FALSE(tc.dialogs.messages.isEmpty());
        EXPECT_TRUE(tc.dialogs.messages.last().prompt.startsWith(tc.ctx->langText(c.text)));
        EXPECT_EQ(tc.readFile(c.file), before);
        EXPECT_FALSE(QFile::exists(destination + ".000"));
        // After each refusal the patrol is still marked changed and unmatchedStack is empty, so a
        // refused merge leaves no partial state.
        EXPECT_TRUE(patrol.askForSave);
        EXPECT_TRUE(tc.ctx->unmatchedStack.isEmpty());
        // Write permission is restored so the file can be removed before the next case.
        QFile::setPermissions(destination, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(destination);
    }
}

TEST_F(PatrolMergeTest, OwnFileIsRefused)
{
    SurveyDocument patrol(*tc.ctx);
    const QString own = writeSurvey("North.pdb", {logger(s1)});
    // The patrol's caption is the destination path itself, and that is refused with its own
    // message.
    openWindow(patrol, "North.pdb", {logger(s1)});
    EXPECT_EQ(mergePatrolIntoFile(*tc.ctx, patrol, own).result, MergeResult::Refused);
    EXPECT_EQ(prompts(), QStringList{tc.ctx->langText(215)});
}

TEST_F(PatrolMergeTest, ByLocationMatchesNumberLikeTextsAndRewritesTheSurveyInPatrolOrder)
{
    const Reading old = night("2026/11/01", 20);
    const QString surveyPath = writeSurvey("West.pdb", {withReadings(s1, {old}, "0123"), withReadings(s2, {old}, "Hill Road"),
                                                        withReadings(1000003, {old}, "777")});
    // "hill road" differs in case from the survey's "Hill Road", so it matches nothing and is
    // written as a logger of its own; the received text 101112 becomes 10:11:12.
    LoggerRecord moved = withReadings(s8, {night("2026/12/02", 40)}, "hill road");
    moved.received = "101112";
    // "123" matches the survey's "0123" as a number; "00777.0" matches "777" but brings the
    // reading already there, so that logger is neither updated nor reported.
    writeSurvey("DMA_West.pdb", {withReadings(s9, {night("02/12/2026", 55)}, "123"), moved,
                                 withReadings(1000007, {old}, "00777.0")});
    SurveyDocument survey(*tc.ctx);
    ASSERT_EQ(readSurveyFile(*tc.ctx, surveyPath), SurveyFileOk);
    // Called right after readSurveyFile, while the table holds the survey just read.
    survey.copyFromDMAModule();
    survey.dmaName = "West.pdb";
    survey.setCaption(surveyPath);

    const MergeOutcome outcome = mergeFileByCoordinate(*tc.ctx, survey, tc.path("DMA_West.pdb"));
    ASSERT_EQ(outcome.result, MergeResult::Merged);
    EXPECT_EQ(outcome.report, "Merge report\n\n"
                              "0123 - new reading added\n"
                              "\n1 logger(s) updated with a new reading.\n"
                              "\nLoggers that were not updated\nHill Road\n"
                              "\nEnd of merge report.");
    EXPECT_EQ(tc.documents.value(0).first, "Merge West.pdb.log");
    EXPECT_EQ(outcome.backupName, surveyPath + ".000");

    const auto written = readSurvey(surveyPath);
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[0].serial, s1);
    // The survey logger keeps its serial and location "0123" and takes the patrol's reading.
    EXPECT_EQ(written[0].comment2, "0123");
    // The day-first date 02/12/2026 is stored as 2026/12/02, with the patrol's level 55.
    EXPECT_EQ(written[0].reading(1), night("2026/12/02", 55)) << "day-first date normalised";
    EXPECT_EQ(written[0].reading(2), old);
    // Written order is s1 (matched), s8 (unmatched patrol logger, whole), 1000003 (matched,
    // unchanged), then the survey's leftover s2.
    EXPECT_EQ(written[1].serial, s8);
    EXPECT_EQ(written[1].received, "10:11:12");
    EXPECT_EQ(written[2].serial, 1000003);
    EXPECT_EQ(written[2].reading(1), old);
    EXPECT_EQ(written[3].serial, s2);
}

TEST_F(PatrolMergeTest, ByLocationTakesEachPatrolPlaceOnceAndWritesEverySurveyLoggerOnce)
{
    const Reading old = night("2026/11/01", 20), fresh = night("2026/12/01", 60);
    // Two loggers share "Mill Lane", two more share a place written as "0042" and "42",
    // two have no location and one a blank one.
    const std::vector<LoggerRecord> loggers{
        withReadings(1000001, {old}, "Mill Lane"), withReadings(1000002, {old}, "Mill Lane"),
        withReadings(1000003, {old}, ""), withReadings(1000004, {old}, ""),
        withReadings(1000005, {old}, "  "), withReadings(1000006, {old}, "0042"),
        withReadings(1000007, {old}, "42"),
    };
    const QString surveyPath = writeSurvey("West.pdb", loggers);
    writeSurvey("DMA_West.pdb", {withReadings(2000001, {fresh}, "Mill Lane"), withReadings(2000002, {fresh}, ""),
                                 withReadings(2000003, {fresh}, "  "), withReadings(2000004, {fresh}, "42"),
                                 withReadings(2000005, {fresh}, "Elsewhere")});
    SurveyDocument survey(*tc.ctx);
    openWindow(survey, "West.pdb", loggers);

    const MergeOutcome outcome = mergeFileByCoordinate(*tc.ctx, survey, tc.path("DMA_West.pdb"));
    ASSERT_EQ(outcome.result, MergeResult::Merged);
    // The empty and blank patrol places match nothing, although the survey has both. The
    // not-updated list runs in reverse survey order: 42 (1000007), the blank (1000005), two
    // empties (1000004, 1000003), then Mill Lane (1000002).
    EXPECT_EQ(outcome.report, "Merge report\n\n"
                              "Mill Lane - new reading added\n"
                              "0042 - new reading added\n"
                              "\n2 logger(s) updated with a new reading.\n"
                              "\nLoggers that were not updated\n42\n  \n\n\nMill Lane\n"
                              "\nEnd of merge report.");

    const auto written = readSurvey(surveyPath);
    QList<qint32> serials;
    for (const LoggerRecord &r : written)
        serials << r.serial;
    // The patrol's places in its order, the first survey logger of a place in it, then
    // every survey logger that took no place, in survey order.
    EXPECT_EQ(serials, (QList<qint32>{1000001, 2000002, 2000003, 1000006, 2000005,
                                      1000002, 1000003, 1000004, 1000005, 1000007}));
    // The first Mill Lane logger and the 0042 logger get the fresh reading on top of the old one.
    EXPECT_EQ(written[0].reading(1), fresh);
    EXPECT_EQ(written[0].reading(2), old);
    EXPECT_EQ(written[3].reading(1), fresh);
    // From index 5 on, every logger is a survey logger that took no place and still holds only its
    // old reading.
    for (size_t i = 5; i < written.size(); ++i)
        EXPECT_EQ(written[i].reading(1), old) << written[i].serial;
}

TEST_F(PatrolMergeTest, ByLocationRefusesASurveyThatHasNeverBeenSaved)
{
    const QString surveyPath = writeSurvey("West.pdb", {withReadings(s1, {night("2026/11/01", 20)}, "12")});
    writeSurvey("DMA_West.pdb", {withReadings(s9, {night("2026/12/01", 30)}, "12")});
    const QByteArray before = tc.readFile("West.pdb");
    SurveyDocument survey(*tc.ctx);
    openWindow(survey, "West.pdb", {withReadings(s1, {night("2026/11/01", 20)}, "12")});
    // Marked as never saved, so the merge is refused with its message before any log, backup or
    // write.
    survey.neverBeenSaved = true;

    const MergeOutcome outcome = mergeFileByCoordinate(*tc.ctx, survey, tc.path("DMA_West.pdb"));

    EXPECT_EQ(outcome.result, MergeResult::Refused);
    EXPECT_EQ(prompts(), QStringList{tc.ctx->langText(704)});
    EXPECT_TRUE(tc.documents.isEmpty());
    EXPECT_EQ(tc.readFile("West.pdb"), before);
    EXPECT_FALSE(QFile::exists(surveyPath + ".000"));
    EXPECT_TRUE(survey.askForSave);
    EXPECT_TRUE(survey.neverBeenSaved);
}

TEST(MergeLocationKey, NumbersCompareAsNumbersAndOtherTextsAsTheyAre)
{
    // Number-like texts compare as numbers: spaces and leading zeros are ignored, 123.4 keys like
    // 123 but 123.5 does not, and -5 equals -005. Numbers of 23 digits stay distinct, other texts
    // compare exactly including case, and an empty text does not equal "0".
    const struct { const char *a, *b; bool same; } cases[] = {
        {"123", "0123", true},
        {"123", "123.4", true},
        {"123", "123.5", false},
        {" 42 ", "42", true},
        {"-5", "-005", true},
        {"12345678901234567890123", "12345678901234567890124", false},
        {"Hill Road", "hill road", false},
        {"51.50123/-0.12345", "51.50123/-0.12345", true},
        {"", "0", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mergeLocationKey(c.a) == mergeLocationKey(c.b), c.same) << c.a << " / " << c.b;
    // A number's key is padded to twenty digits.
    EXPECT_EQ(mergeLocationKey("123"), "00000000000000000123");
}
