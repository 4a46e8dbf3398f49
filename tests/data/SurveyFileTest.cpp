/*
 * Tests reading and writing survey files through writeSurveyFile and readSurveyFile on a fresh
 * TestContext each time: the exact bytes of the program, export and receiver forms, round trips,
 * the cuts the format makes, code-page bytes, result codes and line numbers, the record limit, odd
 * line shapes, error texts, and a check that the header matches the shipped MIME type. The helpers
 * below put records into table slots 1 to n and set surveyCount, and read them back the same way,
 * so slot 0 is never touched by them.
 */
#include "TestContext.h"

#include "core/SurveyTable.h"
#include "data/SurveyFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Reading k is dated k-1 days before 2026/11/30, with status "L" when k is a multiple of 3 and "N"
// otherwise, level 20+k and spread k; for example k=3 gives 2026/11/28, "L", 23, 3. With
// readings=0 the history stays empty.
LoggerRecord makeRecord(qint32 serial, int readings, const QString &comment1 = "Hydrant 4, Mill Lane")
{
    LoggerRecord r;
    r.serial = serial;
    r.gridRef = "AA 1234 5678";
    r.comment1 = comment1;
    r.comment2 = "51.50123/-0.12345";
    r.deployed = "2025/03/01";
    r.received = "21:04:59";
    for (int k = 1; k <= readings; ++k)
        r.setReading(k, {QDate(2026, 11, 30).addDays(1 - k).toString("yyyy/MM/dd"), k % 3 ? "N" : "L",
                         qint16(20 + k), qint16(k)});
    r.userComments = "Cover replaced";
    return r;
}

// Only slots 1 to records.size() are written; later slots keep whatever the context already held,
// so callers rely on a fresh context.
void setTable(AppContext &ctx, const QList<LoggerRecord> &records)
{
    for (int i = 0; i < records.size(); ++i)
        ctx.table.slot[i + 1] = records[i];
    ctx.table.surveyCount = int(records.size());
}

QList<LoggerRecord> tableRecords(const AppContext &ctx)
{
    QList<LoggerRecord> out;
    for (int i = 1; i <= ctx.table.surveyCount; ++i)
        out.append(ctx.table.slot[i]);
    return out;
}

// The column line names ten reading groups, but each record line written below carries fifty; both
// lines end with CRLF.
const char programHeader[] =
    "\"Noctavox Survey File V5.3.0\"\r\n"
    "\"Serial\",\"GridRef\",\"Address1\",\"Address2\",\"Deployed\",\"Received\","
    "\"Date\",\"Status\",\"Level\",\"Spread\",\"Date\",\"Status\",\"Level\",\"Spread\","
    "\"Date\",\"Status\",\"Level\",\"Spread\",\"Date\",\"Status\",\"Level\",\"Spread\","
    "\"Date\",\"Status\",\"Level\",\"Spread\",\"Date\",\"Status\",\"Level\",\"Spread\","
    "\"Date\",\"Status\",\"Level\",\"Spread\",\"Date\",\"Status\",\"Level\",\"Spread\","
    "\"Date\",\"Status\",\"Level\",\"Spread\",\"Date\",\"Status\",\"Level\",\"Spread\","
    "\"Additional Info\",\r\n";

// Each reading index from `from` to 50 gives one empty group with its own trailing comma; from=2
// yields 49 groups.
QByteArray emptyReadings(int from)
{
    QByteArray out;
    for (int k = from; k <= 50; ++k)
        out += "\"\",\"\",0,0,";
    return out;
}

} // namespace

// Serials are written bare and texts quoted, so the comma inside Address1 stays inside its quotes.
TEST(SurveyFileWriter, ProgramFormBytes)
{
    TestContext tc;
    LoggerRecord r = makeRecord(1234567, 0);
    r.setReading(1, {"2026/11/30", "L", 45, 12});
    setTable(*tc.ctx, {r});
    ASSERT_EQ(writeSurveyFile(*tc.ctx, tc.path("a.pdb"), false, false), SurveyFileOk);

    QByteArray line = "1234567,\"AA 1234 5678\",\"Hydrant 4, Mill Lane\",\"51.50123/-0.12345\",\"2025/03/01\",\"21:04:59\","
                      "\"2026/11/30\",\"L\",45,12," + emptyReadings(2);
    // Drops the comma of the last empty group so that only one comma separates the readings from
    // the quoted note.
    line.chop(1);
    line += ",\"Cover replaced\"\r\n";
    EXPECT_EQ(tc.readFile("a.pdb"), QByteArray(programHeader) + line);
}

// In the export form the note follows Received, and every line, the header included, ends with a
// comma before CRLF.
TEST(SurveyFileWriter, ExportBytesPutAdditionalInformationFirstAndEndLinesWithComma)
{
    TestContext tc;
    setTable(*tc.ctx, {makeRecord(1234567, 0)});
    ASSERT_EQ(writeSurveyFile(*tc.ctx, tc.path("a.csv"), false, true), SurveyFileOk);
    const QList<QByteArray> lines = tc.readFile("a.csv").split('\n');
    // Splitting on '\n' keeps the '\r' on each piece and leaves an empty piece after the final
    // newline: version line, column line, one record, then that empty piece.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[1].startsWith("\"Serial\",\"GridRef\",\"Address1\",\"Address2\",\"Deployed\",\"Received\",\"Additional Info\",\"Date\","));
    EXPECT_TRUE(lines[1].endsWith("\"Spread\",\r"));
    EXPECT_EQ(lines[2], "1234567,\"AA 1234 5678\",\"Hydrant 4, Mill Lane\",\"51.50123/-0.12345\",\"2025/03/01\",\"21:04:59\",\"Cover replaced\","
                        + emptyReadings(1) + "\r");
}

// With the receiver flag set, status letters are derived afresh from level and spread: the stored
// "W" with 41 and 25 comes out "L", the stored "L" with 40 and 25 comes out "N", and even the
// empty third reading is written as "N".
TEST(SurveyFileWriter, ReceiverFormHeaderAndRecomputedLetters)
{
    TestContext tc;
    LoggerRecord r = makeRecord(1234567, 0);
    r.setReading(1, {"2026/11/30", "W", 41, 25}); // difference 16: a leak
    r.setReading(2, {"2026/11/29", "L", 40, 25}); // difference 15: no leak
    setTable(*tc.ctx, {r});
    tc.ctx->table.receiverFileMode = true;
    ASSERT_EQ(writeSurveyFile(*tc.ctx, tc.path("r.pdb"), true, false), SurveyFileOk);

    const QList<QByteArray> lines = tc.readFile("r.pdb").split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "\"Varnel Environmental Ambulator V1.00" + QByteArray(29, ',') + "\"\r");
    // The expected length includes the '\r' that the split leaves on the line.
    EXPECT_EQ(lines[1].size(), 230 + 2 + 1);
    EXPECT_TRUE(lines[1].startsWith("\"Serial , GridRef, Comment1, Comment2, Deployed, Received, Date, Status, Level, Spread"));
    EXPECT_EQ(lines[2], "\"Address1\",\"Address2\",\"Deployed\",\"Received\",\"Readings\",\"Readings\",\r");
    EXPECT_TRUE(lines[3].contains(",\"2026/11/30\",\"L\",41,25,\"2026/11/29\",\"N\",40,25,\"\",\"N\",0,0,"));

    // Read back in receiver mode: the third header line is no record, letters become texts.
    tc.ctx->table.slot[1] = LoggerRecord();
    ASSERT_EQ(readSurveyFile(*tc.ctx, tc.path("r.pdb")), SurveyFileOk);
    ASSERT_EQ(tc.ctx->table.surveyCount, 1);
    EXPECT_EQ(tc.ctx->table.slot[1].serial, 1234567);
    EXPECT_EQ(tc.ctx->table.slot[1].readingStatus(1), "L");
    EXPECT_EQ(tc.ctx->table.slot[1].readingStatus(2), "N");
    EXPECT_EQ(tc.ctx->table.slot[1].userComments, "Cover replaced");
}

// Both layouts must give back all three records unchanged, including fifty readings, an
// eight-digit serial, doubled quotes and commas inside texts, and non-ASCII characters.
TEST(SurveyFileRoundTrip, ProgramFormAndExportGiveTheRecordsBack)
{
    for (const bool csv : {false, true}) {
        TestContext tc;
        QList<LoggerRecord> records = {
            makeRecord(1234567, 50),
            makeRecord(2000001, 3, "Valve \"B\", north side, by the gate"),
            makeRecord(12999999, 0, QString::fromUtf8("Caf\xC3\xA9 \xE2\x80\x93 \xC2\xA3" "5 \xE2\x82\xAC")),
        };
        records[1].userComments = "Crew 4, \"urgent\", resurvey";
        setTable(*tc.ctx, records);
        ASSERT_EQ(writeSurveyFile(*tc.ctx, tc.path("s.pdb"), false, csv), SurveyFileOk);
        // Zeroing the count shows that the read itself sets it back to three.
        tc.ctx->table.surveyCount = 0;
        ASSERT_EQ(readSurveyFile(*tc.ctx, tc.path("s.pdb")), SurveyFileOk);
        const QList<LoggerRecord> back = tableRecords(*tc.ctx);
        ASSERT_EQ(back.size(), records.size());
        for (int i = 0; i < records.size(); ++i)
            EXPECT_EQ(back[i], records[i]) << "csv layout " << csv;
    }
}

// A nine-digit serial comes back as its first eight characters, 12345678, and a level of 100 as
// its first two, 10; a note of 300 characters is cut to 255 when written.
TEST(SurveyFileRoundTrip, CutsThatTheFormatMakes)
{
    TestContext tc;
    LoggerRecord r = makeRecord(123456789, 1);
    r.userComments = QString(300, u'x');
    r.setReadingLevel(1, 100);
    setTable(*tc.ctx, {r});
    ASSERT_EQ(writeSurveyFile(*tc.ctx, tc.path("s.pdb"), false, false), SurveyFileOk);
    EXPECT_EQ(tc.ctx->table.slot[1].userComments.size(), 255); // the table keeps what was written
    ASSERT_EQ(readSurveyFile(*tc.ctx, tc.path("s.pdb")), SurveyFileOk);
    const LoggerRecord &back = tc.ctx->table.slot[1];
    EXPECT_EQ(back.serial, 12345678);           // first eight characters
    EXPECT_EQ(back.readingLevel(1), 10);      // first two characters
    EXPECT_EQ(back.userComments, QString(255, u'x'));
}

TEST(SurveyFileRoundTrip, WindowsCodePageBytes)
{
    TestContext tc;
    setTable(*tc.ctx, {makeRecord(1234567, 0, QString::fromUtf8("Caf\xC3\xA9 \xE2\x80\x93 \xC2\xA3"))});
    ASSERT_EQ(writeSurveyFile(*tc.ctx, tc.path("s.pdb"), false, false), SurveyFileOk);
    // In the Windows-1252 code page é is written as byte 0xE9, the en dash as 0x96 and the pound
    // sign as 0xA3.
    EXPECT_TRUE(tc.readFile("s.pdb").contains("\"Caf\xE9 \x96 \xA3\""));
}

// A target without write permission makes the write fail and keeps its old bytes, and so does a
// target in a folder that does not exist.
TEST(SurveyFileWriter, ReplacesTheTargetOnlyWhenWhollyWritten)
{
    TestContext tc;
    setTable(*tc.ctx, {makeRecord(1234567, 5)});
    const QString target = tc.writeFile("old.pdb", "earlier survey");
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_EQ(writeSurveyFile(*tc.ctx, target, false, false), SurveyFileWriteFailure);
    EXPECT_EQ(tc.readFile("old.pdb"), "earlier survey");

    EXPECT_EQ(writeSurveyFile(*tc.ctx, tc.path("no/such/folder/s.pdb"), false, false), SurveyFileWriteFailure);

    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(writeSurveyFile(*tc.ctx, target, false, false), SurveyFileOk);
    EXPECT_TRUE(tc.readFile("old.pdb").startsWith("\"Noctavox Survey File"));
    // Nothing is left beside the survey.
    EXPECT_EQ(QDir(tc.dir.path()).entryList({"old.pdb*"}, QDir::Files | QDir::Hidden), QStringList({"old.pdb"}));
}

// surveyLineNumber ends on the last line reached: 0 for an empty file, and otherwise the count of
// header, column and blank lines read before no record turned up. Presetting the count to 5 shows
// that these reads leave it alone.
TEST(SurveyFileReader, ResultCodes)
{
    const QByteArray header = "\"Noctavox Survey File V5.3.0\"\r\n";
    const struct { const char *name; QByteArray content; int result; int lineNumber; } cases[] = {
        {"empty", "", SurveyFileReadFailure, 0},
        {"header only", header, SurveyFileNoRecords, 1},
        {"header and columns", header + "\"Serial\",\"GridRef\",\r\n", SurveyFileNoRecords, 2},
        {"blank column line", header + "\r\n\"Serial\",\r\n", SurveyFileNoRecords, 3},
        {"blank lines only", header + "\"Serial\",\r\n\r\n\r\n", SurveyFileNoRecords, 4},
        {"header without version only", "\"Survey\"\r\n", SurveyFileNoRecords, 1},
    };
    for (const auto &c : cases) {
        TestContext tc;
        tc.ctx->table.surveyCount = 5;
        EXPECT_EQ(readSurveyFile(*tc.ctx, tc.writeFile("s.pdb", c.content)), c.result) << c.name;
        EXPECT_EQ(tc.ctx->table.surveyLineNumber, c.lineNumber) << c.name;
        EXPECT_EQ(tc.ctx->table.surveyCount, 5) << c.name; // a failed read leaves the count
    }

    TestContext tc;
    // A path that does not exist gives SurveyFileMissing, while a folder gives a read failure.
    EXPECT_EQ(readSurveyFile(*tc.ctx, tc.path("missing.pdb")), SurveyFileMissing);
    EXPECT_EQ(readSurveyFile(*tc.ctx, tc.dir.path()), SurveyFileReadFailure); // a folder
}

TEST(SurveyFileReader, RefusesMoreThan7000Records)
{
    TestContext tc;
    QByteArray content = "\"Noctavox Survey File V5.3.0\"\r\n\"Serial\"\r\n";
    for (int i = 0; i < 7001; ++i)
        content += QByteArray::number(1000000 + i) + ",\"AA 1234 5678\",\"\",\"\",\"\",\"\"\r\n";
    tc.ctx->table.surveyCount = 2;
    EXPECT_EQ(readSurveyFile(*tc.ctx, tc.writeFile("big.pdb", content)), SurveyFileReadFailure);
    EXPECT_EQ(tc.ctx->table.surveyCount, 2);
    EXPECT_EQ(tc.ctx->table.surveyLineNumber, 7003);

    content.truncate(content.lastIndexOf("1007000,"));
    EXPECT_EQ(readSurveyFile(*tc.ctx, tc.writeFile("full.pdb", content)), SurveyFileOk);
    EXPECT_EQ(tc.ctx->table.surveyCount, 7000);
    EXPECT_EQ(tc.ctx->table.slot[7000].serial, 1006999);
}

// Each case reads a new file into slot 1; the expected fields show how the reader copes with lines
// that do not follow the written shape.
TEST(SurveyFileReader, LinesOfUnusualShape)
{
    TestContext tc;
    const QByteArray header = "\"Noctavox Survey File V5.3.0\"\r\n\"Serial\",\r\n";

    // A position written as three bare numbers is joined with points; later fields follow.
    ASSERT_EQ(readSurveyFile(*tc.ctx, tc.writeFile("a.pdb", header +
        "1234567,\"AA 1 2\",\"c1\",51,50123,7,\"2025/01/01\",\"010203\",\"2026/11/30\",\"L\",45,12,\"note\"\r\n")), SurveyFileOk);
    LoggerRecord r = tc.ctx->table.slot[1];
    // The three bare numbers after Address1 are joined with points into comment2, and the quoted
    // fields after them shift back into Deployed, Received and the first reading.
    EXPECT_EQ(r.comment2, "51.50123.7");
    EXPECT_EQ(r.deployed, "2025/01/01");
    EXPECT_EQ(r.received, "010203");
    EXPECT_EQ(r.reading(1), (Reading{"2026/11/30", "L", 45, 12}));
    EXPECT_EQ(r.userComments, "note");

    // Too few fields for one reading: no readings, and the field after Received is the note.
    ASSERT_EQ(readSurveyFile(*tc.ctx, tc.writeFile("b.pdb", header + "1234567,\"g\",\"c1\",\"c2\",\"d\",\"r\",\"note\",\"x\"\r\n")), SurveyFileOk);
    r = tc.ctx->table.slot[1];
    EXPECT_EQ(r.reading(1), Reading());
    EXPECT_EQ(r.userComments, "note");

    // Doubled quotes around the grid reference and the first comment lose one pair.
    ASSERT_EQ(readSurveyFile(*tc.ctx, tc.writeFile("c.pdb", header + "1234567,\"\"AA 1 2\"\",\"\"c1\"\",\"c2\"\r\n")), SurveyFileOk);
    EXPECT_EQ(tc.ctx->table.slot[1].gridRef, "AA 1 2");
    EXPECT_EQ(tc.ctx->table.slot[1].comment1, "c1");

    // A first line without a capital V is a header that skips nothing more.
    ASSERT_EQ(readSurveyFile(*tc.ctx, tc.writeFile("d.pdb", "\"no version\"\n1234567,\"g\"\n\n2345678,\"h\"\r")), SurveyFileOk);
    EXPECT_EQ(tc.ctx->table.surveyCount, 2);
    EXPECT_EQ(tc.ctx->table.slot[2].serial, 2345678);
    EXPECT_TRUE(tc.ctx->settings.ignoreFileErrs);
}

// Code 3 gives text 172, and with the line flag also CRLF and texts 179 and 180 around the line
// number; an unknown code such as 99 gives text 178. A line number of 0 leaves out the line part
// even when it is asked for, so code 2 then gives only text 171.
TEST(SurveyFileErrorText, MessageWithLine)
{
    TestContext tc;
    tc.ctx->table.surveyLineNumber = 12;
    EXPECT_EQ(surveyFileErrorText(*tc.ctx, 3, true),
              tc.ctx->langText(172) + "\r\n" + tc.ctx->langText(179) + "12" + tc.ctx->langText(180));
    EXPECT_EQ(surveyFileErrorText(*tc.ctx, 3, false), tc.ctx->langText(172));
    EXPECT_EQ(surveyFileErrorText(*tc.ctx, 99, false), tc.ctx->langText(178));
    tc.ctx->table.surveyLineNumber = 0;
    EXPECT_EQ(surveyFileErrorText(*tc.ctx, 2, true), tc.ctx->langText(171));
}

namespace {

// The start-of-file strings and the name patterns the desktop's MIME type recognises survey
// files by, read from the shipped type definition.
struct MimeType
{
    // Values of match elements whose offset is "0".
    QList<QByteArray> magic;
    // Weight of every glob element; a glob without a weight attribute counts as 0 through toInt.
    QList<int> globWeights;
};

// A missing definition file stops the whole test run through qFatal. An XML error is only reported
// as a test failure, and the type gathered up to that point is still returned.
MimeType shippedSurveyMimeType()
{
    QFile f(QStringLiteral(NOCTAVOX_SOURCE_DIR "/packaging/noctavox-survey.xml"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read the survey MIME type");
    MimeType type;
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"match" && a.value("offset") == u"0")
            type.magic.append(a.value("value").toUtf8());
        else if (xml.name() == u"glob")
            type.globWeights.append(a.value("weight").toInt());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return type;
}

} // namespace

// The file manager knows a survey by its header line, whichever form the program wrote; the
// .pdb name other programs use too stays a weak hint below the default weight of 50.
TEST(SurveyFileWriter, HeaderLineMatchesTheDesktopMimeMagic)
{
    const MimeType type = shippedSurveyMimeType();
    ASSERT_FALSE(type.magic.isEmpty());
    ASSERT_FALSE(type.globWeights.isEmpty());
    for (int weight : type.globWeights)
        EXPECT_LT(weight, 50);

    // A byte string is recognised when it starts with any one of the collected magic strings.
    auto recognised = [&](const QByteArray &bytes) {
        return std::any_of(type.magic.begin(), type.magic.end(),
                           [&](const QByteArray &m) { return bytes.startsWith(m); });
    };
    TestContext tc;
    setTable(*tc.ctx, {makeRecord(1234567, 2)});
    for (bool csv : {false, true}) {
        SCOPED_TRACE(csv ? "export form" : "program form");
        ASSERT_EQ(writeSurveyFile(*tc.ctx, tc.path("a.pdb"), false, csv), SurveyFileOk);
        EXPECT_TRUE(recognised(tc.readFile("a.pdb"))) << tc.readFile("a.pdb").left(40).toStdString();
    }
    QFile sample(QStringLiteral(NOCTAVOX_SOURCE_DIR "/samples/Riverside-DMA.pdb"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    // The first 64 bytes of the shipped sample file must already hold a matching header.
    EXPECT_TRUE(recognised(sample.read(64)));
    // Leading bytes of a different kind of .pdb file must not match any magic string.
    EXPECT_FALSE(recognised("BOOKMOBI, a handheld database"));
}
