/*
 * These tests cover importing comma-separated lines exported by an older program into a survey.
 * importRecord checks each line's type, field count and final marker, then cleans, upper-cases and
 * cuts its texts and converts its date, adding a logger or updating a known one. convertImportDate
 * and cleanImportText are also tested alone. importRoamsteadFile is run end to end: ImportFolders
 * points the home and config environment at a temporary tree, a program file is placed in its bin
 * folder, and the whileMessageOpen callback lets a test act while a message box is open. Each test
 * checks the messages shown, the loggers imported and whether the export was renamed to .bak.
 */
#include "SurveyFixtures.h"

#include "survey/RoamsteadImport.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(ImportRecord, TakesOnlyCompleteLinesOfKnownTypes)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    load(tc, doc, {readLogger(1000001)});
    // A type 2 line needs eleven fields and a type 1 line nine, and each must end in "1". A type 3
    // line or an empty line is refused.
    const struct { const char *line; bool taken; } cases[] = {
        {"2,01100001,x,x,x,25/12/2011,x,Hydrant,Mill Lane,Crew 2,1", true},
        {"2,01100002,x,x,x,25/12/2011,x,Hydrant,Mill Lane,1", false},          // ten fields
        {"2,01100003,x,x,x,25/12/2011,x,Hydrant,Mill Lane,Crew 2,0", false},   // not marked
        {"1,01100004,x,02/04/2024,x,Washout,Park Avenue,Old logger,1", true},
        {"1,01100005,x,02/04/2024,x,Washout,Park Avenue,Old logger,x,1", false}, // ten fields
        {"3,01100006,x,x,x,x,x,x,x,x,1", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(doc.importRecord(c.line, 1), c.taken) << c.line;
    EXPECT_TRUE(tc.dialogs.messages.isEmpty());
    // Taken lines are added after the loaded logger in order. Their serials are read as numbers,
    // so "01100001" becomes 1100001.
    EXPECT_EQ(shownSerials(doc), (QList<qint32>{1000001, 1100001, 1100004}));
    EXPECT_TRUE(doc.askForSave);
    EXPECT_EQ(tc.statusTexts.last(), "Serial Number 01100004 imported.");

    const LoggerRecord &two = doc.record(2);
    // A dd/mm/yyyy date becomes yyyy/mm/dd, and the texts are upper-cased. The grid reference is
    // left as an empty "__ ____ ____".
    EXPECT_EQ(two.deployed, "2011/12/25");
    EXPECT_EQ(two.comment1, "HYDRANT");
    EXPECT_EQ(two.comment2, "MILL LANE");
    EXPECT_EQ(two.userComments, "CREW 2");
    EXPECT_EQ(two.gridRef, "__ ____ ____");
    EXPECT_EQ(doc.lineText(2, SurveyDocument::DeployedColumn), "2011/12/25");
    EXPECT_EQ(doc.record(3).deployed, "2024/04/02");
}

TEST(ImportRecord, CleansAndCutsTextsAndUpdatesAKnownLogger)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    LoggerRecord known = readLogger(1100001, "old");
    known.gridRef = QStringLiteral("AB 1234 5678");
    known.received = QStringLiteral("21:04:59");
    known.deployed = QStringLiteral("2020/01/01");
    for (int k = 1; k <= LoggerRecord::NumHistories; ++k)
        known.setReading(k, {QStringLiteral("2026/10/%1").arg(k % 28 + 1, 2, 10, QLatin1Char('0')), "N", qint16(k), 3});
    load(tc, doc, {readLogger(1000001), known});
    const QString longComments = QString(300, u'z');
    // The serial here has no leading zero and still matches the known logger, so the record is
    // updated in place and the count stays at two.
    ASSERT_TRUE(doc.importRecord("2,1100001,x,x,x,,x,Main St. #4,A very long location text indeed,"
                                 + longComments + ",1", 7));
    EXPECT_EQ(doc.recordCount(), 2);
    const LoggerRecord &r = doc.record(2);
    // The '#' becomes a space, leaving two spaces in "MAIN ST.  4". The location is cut to its
    // first 20 characters and the user comments to 255.
    EXPECT_EQ(r.comment1, "MAIN ST.  4");
    EXPECT_EQ(r.comment2, "A VERY LONG LOCATION");
    EXPECT_EQ(r.userComments, QString(255, u'Z'));
    EXPECT_EQ(r.deployed, "");
    // The line carries no history, reception or grid reference: the logger keeps its own.
    std::vector<Reading> kept, held;
    for (int k = 1; k <= LoggerRecord::NumHistories; ++k) {
        kept.push_back(r.reading(k));
        held.push_back(known.reading(k));
    }
    EXPECT_EQ(kept, held);
    EXPECT_EQ(r.received, "21:04:59");
    EXPECT_EQ(r.gridRef, "AB 1234 5678");
    EXPECT_EQ(r.serial, 1100001);
    EXPECT_EQ(doc.lineText(2, SurveyDocument::Comment1Column), "MAIN ST.  4");

    // Type 1 keeps only 20 characters of its comments.
    ASSERT_TRUE(doc.importRecord("1,1100009,x,bad date,x,a,b," + longComments + ",1", 8));
    // A type 1 line keeps only 20 characters of its comments. "bad date" gives the blank date
    // pattern instead of being refused.
    EXPECT_EQ(doc.record(3).userComments, QString(20, u'Z'));
    EXPECT_EQ(doc.record(3).deployed, "    /  /  ");
}

TEST(ImportRecord, InvalidSerialIsReportedWithItsLine)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    load(tc, doc, {readLogger(1000001)});
    // A serial of 99000001 is refused. The message joins the serial, text 523, the line number 12,
    // text 524 and text 132, and no record is added.
    EXPECT_FALSE(doc.importRecord("2,99000001,x,x,x,,x,a,b,c,1", 12));
    ASSERT_EQ(tc.dialogs.messages.size(), 1);
    EXPECT_EQ(tc.dialogs.messages[0].prompt, "99000001" + tc.ctx->langText(523) + "12" + tc.ctx->langText(524)
                                                 + tc.ctx->langText(132));
    EXPECT_EQ(doc.recordCount(), 1);
}

TEST(ImportTexts, DatesAndCleaning)
{
    const struct { const char *in, *out; } dates[] = {
        {"25/12/2011", "2011/12/25"}, {"", ""}, {"31/12/1969", "    /  /  "}, {"2011/12/25", "    /  /  "},
    };
    for (const auto &d : dates)
        EXPECT_EQ(convertImportDate(d.in), d.out) << d.in;
    // Letters, digits, '-', ',', '.' and '/' are kept with their case, while '#', 'é' and '_' each
    // become a space. Upper-casing happens only in importRecord.
    EXPECT_EQ(cleanImportText("A-z,0.9/#é_"), "A-z,0.9/   ");
}

namespace {

// A program folder with the older program in it, and the folder it exports into.
struct ImportFolders
{
    // The export folder is "rvdata" under the temporary home. The environment variables point code
    // that reads them at the temporary home and config folders, and the destructor unsets them.
    explicit ImportFolders(TestContext &tc) : exportFolder(QDir(tc.path("home")).filePath("rvdata"))
    {
        QDir().mkpath(tc.path("home/cfg"));
        qputenv("NOCTAVOX_HOME", tc.path("home").toUtf8());
        qputenv("XDG_CONFIG_HOME", tc.path("home/cfg").toUtf8());
        tc.ctx->dataFolder = tc.path("home");
        tc.ctx->programFolder = tc.path("bin");
        QDir().mkpath(tc.path("bin"));
    }
    ~ImportFolders()
    {
        qunsetenv("NOCTAVOX_HOME");
        qunsetenv("XDG_CONFIG_HOME");
    }
    QString exportFolder;
};

// Polls up to 200 times at 50 ms, about ten seconds in all, and then reports whether the file
// exists.
bool waitForFile(const QString &path)
{
    for (int i = 0; i < 200 && !QFile::exists(path); ++i)
        QThread::msleep(50);
    return QFile::exists(path);
}

} // namespace

TEST(ImportRoamsteadFile, RunsTheOlderProgramThenImportsItsExport)
{
    TestContext tc;
    ImportFolders folders(tc);
    // Links the built program into bin, where importRoamsteadFile looks for it under the program
    // folder.
    ASSERT_TRUE(QFile::link(QStringLiteral(NOCTAVOX_BIN_DIR "/vescom32"), tc.path("bin/vescom32")));
    SurveyDocument doc(*tc.ctx);
    load(tc, doc, {readLogger(1000001)});
    doc.makeCurrentSurvey();
    const QString exported = folders.exportFolder + "/export.txt";
    // The user exports in the other program while the first box is open.
    tc.dialogs.whileMessageOpen = [&](const QString &) { waitForFile(exported); };

    importRoamsteadFile(*tc.ctx);

    QStringList prompts;
    for (const auto &m : tc.dialogs.messages)
        prompts << m.prompt;
    // Texts 527 and 526 are shown in that order, and five loggers are imported. export.txt is then
    // renamed to export.bak.
    EXPECT_EQ(prompts, (QStringList{tc.ctx->langText(527), tc.ctx->langText(526)}));
    EXPECT_EQ(shownSerials(doc), (QList<qint32>{1000001, 1100001, 1100002, 1100003, 1100004, 1100005}));
    EXPECT_EQ(doc.record(2).comment2, "MAIN ST.  4");
    EXPECT_EQ(doc.record(6).deployed, "    /  /  ");
    EXPECT_FALSE(QFile::exists(exported));
    EXPECT_TRUE(QFile::exists(folders.exportFolder + "/export.bak"));
}

TEST(ImportRoamsteadFile, MissingPiecesAreReported)
{
    TestContext tc;
    ImportFolders folders(tc);
    SurveyDocument doc(*tc.ctx);
    load(tc, doc, {readLogger(1000001)});
    doc.makeCurrentSurvey();

    // No program at all: nothing is imported.
    QDir().mkpath(folders.exportFolder);
    // Only puts some file named a.txt into the export folder. With no program in bin, the single
    // message names the missing program's path and nothing is imported.
    QFile::copy(QStringLiteral(NOCTAVOX_SOURCE_DIR "/tests/survey/PatrolMergeTest.cpp"), folders.exportFolder + "/a.txt");
    importRoamsteadFile(*tc.ctx);
    ASSERT_EQ(tc.dialogs.messages.size(), 1);
    EXPECT_EQ(tc.dialogs.messages[0].prompt, tc.ctx->langText(519) + " " + tc.path("bin/vescom32"));
    EXPECT_EQ(doc.recordCount(), 1);

    // A program that ends by itself: its window is gone when the user comes back.
    tc.writeFile("bin/vescom32", "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(tc.path("bin/vescom32"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::remove(folders.exportFolder + "/a.txt");
    QFile ex(folders.exportFolder + "/b.txt");
    ASSERT_TRUE(ex.open(QIODevice::WriteOnly));
    ex.write("2,01100007,x,x,x,,x,a,b,c,1\r\n");
    ex.close();
    tc.dialogs.messages.clear();
    tc.dialogs.whileMessageOpen = [](const QString &) { QThread::msleep(300); };
    importRoamsteadFile(*tc.ctx);
    QStringList prompts;
    for (const auto &m : tc.dialogs.messages)
        prompts << m.prompt;
    EXPECT_EQ(prompts, (QStringList{tc.ctx->langText(527), tc.ctx->langText(528), tc.ctx->langText(526)}));
    EXPECT_EQ(shownSerials(doc), (QList<qint32>{1000001, 1100007}));

    // Nothing exported: the folder is named.
    tc.dialogs.messages.clear();
    // A third run follows the previous import of b.txt. Its last message names the export folder.
    importRoamsteadFile(*tc.ctx);
    EXPECT_EQ(tc.dialogs.messages.last().prompt, tc.ctx->langText(519) + " " + folders.exportFolder);
}

TEST(ImportRoamsteadFile, AProgramThatCannotStartEndsTheCommand)
{
    // Not executable, or naming an interpreter that does not exist: 529, and the export
    // lying in the folder is neither imported nor renamed.
    for (const auto &[script, executable] : {std::pair{"#!/bin/sh\nexit 0\n", false},
                                             std::pair{"#!/nonexistent/interpreter\n", true}}) {
        TestContext tc;
        ImportFolders folders(tc);
        SurveyDocument doc(*tc.ctx);
        load(tc, doc, {readLogger(1000001)});
        doc.makeCurrentSurvey();
        tc.writeFile("bin/vescom32", script);
        QFile::setPermissions(tc.path("bin/vescom32"), QFile::ReadOwner | QFile::WriteOwner
                                                           | (executable ? QFile::ExeOwner : QFile::Permissions()));
        QDir().mkpath(folders.exportFolder);
        QFile ex(folders.exportFolder + "/b.txt");
        ASSERT_TRUE(ex.open(QIODevice::WriteOnly));
        ex.write("2,01100007,x,x,x,,x,a,b,c,1\r\n");
        ex.close();

        importRoamsteadFile(*tc.ctx);

        ASSERT_EQ(tc.dialogs.messages.size(), 1) << script;
        EXPECT_EQ(tc.dialogs.messages[0].prompt, tc.ctx->langText(529));
        EXPECT_EQ(doc.recordCount(), 1);
        EXPECT_TRUE(QFile::exists(folders.exportFolder + "/b.txt"));
        EXPECT_FALSE(doc.askForSave);
    }
}

TEST(ImportRoamsteadFile, AProgramThatIgnoresTheRequestToCloseIsStopped)
{
    TestContext tc;
    ImportFolders folders(tc);
    SurveyDocument doc(*tc.ctx);
    load(tc, doc, {readLogger(1000001)});
    doc.makeCurrentSurvey();
    const QString pidFile = tc.path("pid");
    // trap '' TERM makes the shell ignore SIGTERM, and the loop never ends, so only a stronger
    // signal can stop it. The script writes its own process id first, so the test can find it.
    tc.writeFile("bin/vescom32", ("#!/bin/sh\ntrap '' TERM\necho $$ > '" + pidFile + "'\n"
                                  "while :; do sleep 1; done\n").toUtf8());
    QFile::setPermissions(tc.path("bin/vescom32"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Waiting for the pid file ensures the script is running before the import asks it to close.
    tc.dialogs.whileMessageOpen = [&](const QString &) { waitForFile(pidFile); };

    importRoamsteadFile(*tc.ctx);

    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    // /proc/<pid> remains until the process is both ended and reaped, so its absence shows both
    // happened.
    const QByteArray procFolder = "/proc/" + pid.readAll().trimmed();
    // Gone, not merely asked: a stopped child is reaped by the seam, so no entry is left.
    EXPECT_FALSE(QFile::exists(QString::fromLatin1(procFolder))) << procFolder.constData();
}

TEST(ImportRoamsteadFile, StopsAtAFullSurveyWithOneMessage)
{
    TestContext tc;
    ImportFolders folders(tc);
    std::vector<LoggerRecord> full;
    // The survey is loaded one short of SurveyTable::Capacity, so only one of the 50 lines offered
    // can fit.
    for (int i = 0; i < SurveyTable::Capacity - 1; ++i)
        full.push_back(readLogger(1000000 + i));
    SurveyDocument doc(*tc.ctx);
    load(tc, doc, full);
    doc.makeCurrentSurvey();
    ASSERT_TRUE(QFile::link(QStringLiteral(NOCTAVOX_BIN_DIR "/vescom32"), tc.path("bin/vescom32")));
    QDir().mkpath(folders.exportFolder);
    // A pipe named like an export is passed over; the file after it is taken.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folders.exportFolder + "/a.txt").constData(), 0644), 0);
    QFile ex(folders.exportFolder + "/b.txt");
    ASSERT_TRUE(ex.open(QIODevice::WriteOnly));
    for (int i = 0; i < 50; ++i)
        ex.write(QStringLiteral("2,0%1,x,x,x,,x,a,b,c,1\r\n").arg(1200000 + i).toLatin1());
    ex.close();
    tc.dialogs.whileMessageOpen = [](const QString &) { QThread::msleep(300); };

    importRoamsteadFile(*tc.ctx);

    EXPECT_EQ(doc.recordCount(), SurveyTable::Capacity);
    int full701 = 0;
    for (const auto &m : tc.dialogs.messages)
        full701 += m.prompt == tc.ctx->langText(701);
    // Text 701 is shown once, not once per line that does not fit. b.txt is still renamed to
    // b.bak.
    EXPECT_EQ(full701, 1);
    EXPECT_TRUE(QFile::exists(folders.exportFolder + "/b.bak"));
}
