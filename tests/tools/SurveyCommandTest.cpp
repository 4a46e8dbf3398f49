/*
 * Runs the survey command-line tool as a separate process and checks what it prints and what it
 * leaves on disk, for the dump, dupes, write and merge commands. Each test goes through the survey
 * helper, which starts the binary, waits for it and gathers its exit code and both output streams
 * into a ToolRun. Input surveys are either the bundled sample or small files the tests write
 * themselves, as raw bytes or through the fixtures' writeSurvey and loggerAt. Dumped JSON is the
 * common yardstick: other commands' results are judged by dumping the file again.
 */
#include "TestContext.h"
#include "ToolFixtures.h"
#include "core/SurveyTable.h"
#include "data/SurveyFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// What one run of the tool gave back, so a test can assert on the exit code and still print stderr
// when it fails.
struct ToolRun
{
    int exitCode;
    QByteArray out;
    QByteArray err;
};

// Output is read only after the process ends, with waitForFinished allowing up to 120000 ms (two
// minutes), so every run here is blocking and the tests run one tool process at a time.
ToolRun survey(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(NOCTAVOX_BIN_DIR "/noctavox-survey"), args);
    p.waitForFinished(120000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// The bundled sample survey that several tests read; its dump is expected to hold 40 records of 50
// readings each.
const QString sample = QStringLiteral(NOCTAVOX_SOURCE_DIR "/samples/Riverside-DMA.pdb");

} // namespace

// Pins the dump layout: a top-level result of 0, a count matching the records array, every record
// key listed below, and readings carrying a non-empty date string and a numeric level.
TEST(SurveyCommand, DumpPrintsEveryRecordAsJson)
{
    const ToolRun r = survey({"dump", sample});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject doc = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(doc["result"].toInt(), 0);
    EXPECT_EQ(doc["count"].toInt(), 40);
    const QJsonArray records = doc["records"].toArray();
    ASSERT_EQ(records.size(), 40);
    const QJsonObject first = records[0].toObject();
    for (const char *key : {"serial", "gridRef", "comment1", "comment2", "deployed", "received", "userComments", "readings"})
        EXPECT_TRUE(first.contains(key)) << key;
    const QJsonArray readings = first["readings"].toArray();
    ASSERT_EQ(readings.size(), 50);
    EXPECT_FALSE(readings[0].toObject()["date"].toString().isEmpty());
    EXPECT_TRUE(readings[0].toObject()["level"].isDouble());
}

// The file is written as raw bytes, not through the program's writer, so the header line, the
// serial line and one record with two four-field readings (date, status, level, spread) are
// exactly what the reader sees.
TEST(SurveyCommand, DumpKeepsEveryTextExactInItsJson)
{
    // Texts with quotes, backslashes, control characters and characters above ASCII, and
    // dates that are not plain, must come back from the JSON exactly as the file holds them.
    QTemporaryDir dir;
    QFile f(dir.filePath("odd.pdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\"Noctavox Survey File V5.3.0\"\r\n\"Serial\",\r\n"
            "1000001,\"AA 1111 2222\",\"Caf\xe9 \x80 \\ q\"x\",\"t\tb\",\"\",\"\","
            "\"01/12/2026\",\"N\",30,5,\"    /  /  \",\"L\",7,8,\"note \x01\"\r\n");
    f.close();
    const ToolRun r = survey({"dump", f.fileName()});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    QJsonParseError error;
    // If the output is not valid JSON, the chain of lookups yields an empty record and no crash;
    // the parse error is checked next, so the failure message shows the raw output.
    const QJsonObject record = QJsonDocument::fromJson(r.out, &error).object()["records"].toArray()[0].toObject();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.constData();
    EXPECT_EQ(record["comment1"].toString(), QString::fromUtf8("Caf\u00e9 \u20ac \\ q\"x"));
    EXPECT_EQ(record["comment2"].toString(), "t\tb");
    EXPECT_EQ(record["userComments"].toString(), QString("note \x01"));
    const QJsonArray readings = record["readings"].toArray();
    EXPECT_EQ(readings[0].toObject()["date"].toString(), "01/12/2026");
    // A date made only of blanks and slashes must survive as written, and a reading absent from
    // the file dumps with an empty date.
    EXPECT_EQ(readings[1].toObject()["date"].toString(), "    /  /  ");
    EXPECT_EQ(readings[1].toObject()["spread"].toInt(), 8);
    EXPECT_EQ(readings[2].toObject()["date"].toString(), "");
}

// A fifo, a link to /dev/zero and a link to /dev/null stand in for files that are not regular;
// reading the fifo or /dev/zero would otherwise block or never end.
TEST(SurveyCommand, SpecialFilesAreRefusedAndLeftAsTheyAre)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.pdb");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString zero = dir.filePath("zero.pdb");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString null = dir.filePath("null.pdb");
    ASSERT_TRUE(QFile::link("/dev/null", null));

    for (const QString &path : {fifo, zero}) {
        for (const char *command : {"dump", "dupes"}) {
            const ToolRun r = survey({command, path});
            EXPECT_EQ(r.exitCode, 1) << command << " " << path.toStdString();
        }
        // On refusal, dump still prints a JSON object, with result 3, the same code a folder gets
        // in the next test.
        EXPECT_EQ(survey({"dump", path}).out, "{\"result\": 3}\n") << path.toStdString();
    }
    // Writing to the fifo or through the /dev/null link must fail with exit code 1 and must not
    // put a regular file in its place.
    for (const QString &target : {fifo, null}) {
        const ToolRun r = survey({"write", sample, target, "--form", "program"});
        EXPECT_EQ(r.exitCode, 1) << target.toStdString();
        EXPECT_FALSE(QFileInfo(target).isFile()) << target.toStdString();
    }
    // A write that replaced the link with a file would break this check.
    EXPECT_EQ(QFileInfo(null).symLinkTarget(), "/dev/null");
}

// A failed read exits with 1, prints a JSON result code that tells the case apart, and names the
// path on stderr.
TEST(SurveyCommand, FailedReadsGiveTheirResultCodes)
{
    QTemporaryDir dir;
    QFile header(dir.filePath("header.pdb"));
    ASSERT_TRUE(header.open(QIODevice::WriteOnly));
    header.write("\"Noctavox Survey File V5.3.0\"\r\n\"Serial\",\r\n");
    header.close();
    // A missing file gives 2, a folder gives 3, and a file holding only its two header lines gives
    // 7.
    const struct { QString path; int result; } cases[] = {
        {dir.filePath("missing.pdb"), 2}, {dir.path(), 3}, {header.fileName(), 7},
    };
    for (const auto &c : cases) {
        const ToolRun r = survey({"dump", c.path});
        EXPECT_EQ(r.exitCode, 1) << c.path.toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(r.out).object()["result"].toInt(), c.result);
        EXPECT_TRUE(r.err.contains(c.path.toUtf8()));
    }
    // The header-only failure also names the line where records were expected.
    EXPECT_TRUE(survey({"dump", header.fileName()}).err.contains("line 2"));
}

// The program and export forms must read back to the sample's own dump byte for byte; the receiver
// form is only readable with --receiver, so it is checked by its own rule.
TEST(SurveyCommand, WriteInEveryFormReadsBackTheSameRecords)
{
    QTemporaryDir dir;
    const QByteArray original = survey({"dump", sample}).out;
    for (const char *form : {"program", "export"}) {
        const QString out = dir.filePath(QString::fromLatin1(form) + ".pdb");
        const ToolRun w = survey({"write", sample, out, "--form", form});
        ASSERT_EQ(w.exitCode, 0) << w.err.constData();
        EXPECT_EQ(survey({"dump", out}).out, original) << form;
    }
    const QString receiver = dir.filePath("receiver.pdb");
    ASSERT_EQ(survey({"write", sample, receiver, "--form", "receiver"}).exitCode, 0);
    const QJsonObject back = QJsonDocument::fromJson(survey({"dump", receiver, "--receiver"}).out).object();
    EXPECT_EQ(back["count"].toInt(), 40);
    for (const QJsonValue &rec : back["records"].toArray()) {
        for (const QJsonValue &h : rec.toObject()["readings"].toArray()) {
            const QJsonObject o = h.toObject();
            // Each reading's status is derived from its numbers: for level 30 and spread 5, 30 - 5
            // = 25 > 15 gives "L", while level 7 and spread 8 give -1, so "N".
            EXPECT_EQ(o["status"].toString(), o["level"].toInt() - o["spread"].toInt() > 15 ? "L" : "N");
        }
    }
    // An unknown form is a usage error, exit code 2, unlike the read and write failures that give
    // 1.
    EXPECT_EQ(survey({"write", sample, dir.filePath("x"), "--form", "other"}).exitCode, 2);
}

// dupes prints nothing at all when every serial is unique, as in the sample.
TEST(SurveyCommand, DupesPrintsTheReportOrNothing)
{
    QTemporaryDir dir;
    EXPECT_EQ(survey({"dupes", sample}).out, "");
    QFile f(dir.filePath("d.pdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\"Noctavox Survey File V5.3.0\"\r\n\"Serial\",\r\n1000005,\"g\"\r\n1000007,\"g\"\r\n1000005,\"g\"\r\n");
    f.close();
    const ToolRun r = survey({"dupes", f.fileName()});
    EXPECT_EQ(r.exitCode, 0);
    // Serial 1000005 appears twice, so one row reports it with one duplicate; the serial is
    // printed as eight digits with a leading zero, and 1000007, seen once, is left out.
    EXPECT_EQ(r.out, "No.\tSerial Number \tDuplicates\n1\t01000005\t1\n");
}

namespace {

// Returns empty both for a missing file and for an empty one, which is enough for before-and-after
// comparisons.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The patrol file's name, DMA_North, matches the destination North, so no --yes is needed here.
TEST(SurveyCommand, MergeMakesTheProgramsMergeAndReportsOnStdout)
{
    QTemporaryDir dir;
    const QString north = writeSurvey(dir.filePath("North.pdb"), {loggerAt(1000001, "12", "2026/11/01")});
    const QString patrol = writeSurvey(dir.filePath("DMA_North.pdb"), {loggerAt(1000001, "12", "2026/12/01"),
                                                                        loggerAt(1000009, "99", "2026/12/01")});
    const ToolRun first = survey({"merge", patrol, north});
    ASSERT_EQ(first.exitCode, 0) << first.err.constData();
    EXPECT_EQ(first.out, "Merge report\n\n1000001 - new reading added\n1 logger(s) updated with a new reading.\n"
                         "\nLoggers not found in the destination survey (added to it):\n01000009\n"
                         "\nEnd of merge report.\n");
    // The first merge keeps the untouched survey as North.pdb.000 and names that backup on stderr.
    EXPECT_TRUE(first.err.contains("North.pdb.000")) << first.err.constData();
    EXPECT_EQ(QJsonDocument::fromJson(survey({"dump", north}).out).object()["count"].toInt(), 2);

    // Running the same merge again adds no reading, and since nothing changes, no second backup
    // .001 is made.
    const ToolRun second = survey({"merge", patrol, north});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.out.contains("No loggers were updated."));
    EXPECT_FALSE(QFile::exists(north + ".001"));

    // By location the destination plays the open survey; the patrol's readings come in.
    const QString west = writeSurvey(dir.filePath("West.pdb"), {loggerAt(1000002, "012", "2026/11/01")});
    // West differs from DMA_North, so --yes is needed; the destination logger at "012" is expected
    // to take a reading from a patrol whose loggers sit at "12" and "99".
    const ToolRun byLocation = survey({"merge", patrol, west, "--by-location", "--yes"});
    ASSERT_EQ(byLocation.exitCode, 0) << byLocation.err.constData();
    EXPECT_TRUE(byLocation.out.contains("012 - new reading added")) << byLocation.out.constData();
}

// The tool never reads an answer from stdin: a question it would ask goes to stderr and the merge
// stops with exit code 1, leaving the destination's bytes unchanged.
TEST(SurveyCommand, MergeAsksNothingAndStopsUnlessToldToGoOn)
{
    QTemporaryDir dir;
    const QString south = writeSurvey(dir.filePath("South.pdb"), {loggerAt(1000001, "12", "2026/11/01")});
    const QString patrol = writeSurvey(dir.filePath("DMA_North.pdb"), {loggerAt(1000001, "12", "2026/12/01")});
    const QByteArray before = fileBytes(south);

    const ToolRun declined = survey({"merge", patrol, south});
    EXPECT_EQ(declined.exitCode, 1);
    EXPECT_TRUE(declined.err.contains("Most recent patrol (DMA_North.pdb) and destination (South.pdb) filenames do not match, continue?"))
        << declined.err.constData();
    EXPECT_EQ(fileBytes(south), before);

    // A read-only destination is refused before anything is written, even with --yes.
    QFile::setPermissions(south, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const ToolRun readOnly = survey({"merge", patrol, south, "--yes"});
    EXPECT_EQ(readOnly.exitCode, 1);
    EXPECT_TRUE(readOnly.err.contains("read-only")) << readOnly.err.constData();
    EXPECT_EQ(fileBytes(south), before);

    QFile::setPermissions(south, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(survey({"merge", patrol, south, "--yes"}).exitCode, 0);
    EXPECT_NE(fileBytes(south), before);

    // A missing destination is a failure (exit 1); leaving out the destination argument is a usage
    // error (exit 2).
    EXPECT_EQ(survey({"merge", patrol, dir.filePath("missing.pdb"), "--yes"}).exitCode, 1);
    EXPECT_EQ(survey({"merge", patrol}).exitCode, 2);
}

TEST(SurveyCommand, MergeKeepsTheOwnerOfTheSurveyAndItsBackup)
{
    // chown to another user needs root, so the test is skipped, not failed, when it runs as an
    // ordinary user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user; run the tests as root for this case";
    QTemporaryDir dir;
    const QString north = writeSurvey(dir.filePath("North.pdb"), {loggerAt(1000001, "12", "2026/11/01")});
    const uid_t nobody = 65534;
    ASSERT_EQ(::chown(QFile::encodeName(north).constData(), nobody, nobody), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(north).constData(), 0600), 0);
    const QString patrol = writeSurvey(dir.filePath("DMA_North.pdb"), {loggerAt(1000001, "12", "2026/12/01")});
    const ToolRun r = survey({"merge", patrol, north});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // Both the rewritten survey and its new backup must keep uid 65534 and mode 0600, not take the
    // running user's owner or the umask's mode.
    for (const QString &p : {north, north + ".000"}) {
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(p).constData(), &st), 0) << p.toStdString();
        EXPECT_EQ(st.st_uid, nobody) << p.toStdString();
        EXPECT_EQ(st.st_mode & 07777, 0600u) << p.toStdString();
    }
}

// Of the 30 loggers, i = 0, 5, 10, 15, 20 and 25 have no location; the other 24 sit at Loc 0 to
// Loc 3, chosen by i % 4 (i = 1 gives Loc 1, i = 4 gives Loc 0).
TEST(SurveyCommand, MergeByLocationWritesEverySurveyLoggerOnce)
{
    QTemporaryDir dir;
    // Thirty loggers at four places, every fifth one without a location.
    std::vector<LoggerRecord> loggers;
    for (int i = 0; i < 30; ++i)
        loggers.push_back(loggerAt(1000100 + i, i % 5 == 0 ? QString() : QStringLiteral("Loc %1").arg(i % 4), "2026/11/01"));
    const QString west = writeSurvey(dir.filePath("West.pdb"), loggers);
    std::vector<LoggerRecord> patrolLoggers;
    // Four patrol loggers match a survey place; the one with an empty location and the one at Loc
    // 9 match nothing and stay in the result.
    for (const char *place : {"Loc 0", "Loc 1", "Loc 2", "Loc 3", "", "Loc 9"})
        patrolLoggers.push_back(loggerAt(2000000 + qint32(patrolLoggers.size()), QString::fromLatin1(place), "2026/12/01"));
    const QString patrol = writeSurvey(dir.filePath("DMA_West.pdb"), patrolLoggers);

    const ToolRun r = survey({"merge", patrol, west, "--by-location"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.contains("\n4 logger(s) updated with a new reading.\n")) << r.out.constData();
    // Four places updated; the twenty located loggers that found their place taken are
    // listed as not updated (with the six unlocated ones, as empty lines).
    EXPECT_EQ(r.out.count("\nLoc "), 4 + 20) << r.out.constData();

    const QJsonArray records = QJsonDocument::fromJson(survey({"dump", west}).out).object()["records"].toArray();
    QMap<qint64, int> seen;
    // seen counts how often each serial appears in the merged dump.
    for (const QJsonValue &rec : records)
        ++seen[rec.toObject()["serial"].toInteger()];
    QList<qint32> notWrittenOnce;
    for (const LoggerRecord &l : loggers)
        if (seen.value(l.serial) != 1)
            notWrittenOnce << l.serial;
    // Comparing with an empty list makes a failure print the offending serials.
    EXPECT_EQ(notWrittenOnce, QList<qint32>());
    // The patrol's loggers whose place took a survey logger gave way to it; the rest stay.
    EXPECT_EQ(records.size(), 30 + 6 - 4);
    EXPECT_EQ(seen.value(2000004), 1) << "an empty location matches nothing";
    EXPECT_EQ(seen.value(2000005), 1);
}
