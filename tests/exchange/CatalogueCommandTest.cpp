// noctavox-survey catalogue, run as a real process on folders of generated surveys.

#include "TestContext.h"
#include "core/SurveyTable.h"
#include "data/SurveyFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Holds the exit code and both output streams of one run, each stream decoded as UTF-8.
struct ToolRun
{
    int exitCode;
    QString out;
    QString err;
};

// Runs the built program with catalogue as its first argument. The output is read only after the
// process has ended.
ToolRun catalogue(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(NOCTAVOX_BIN_DIR "/noctavox-survey"), QStringList{QStringLiteral("catalogue")} + args);
    // A search that blocked on a pipe would never finish: the test fails instead of hanging.
    if (!p.waitForFinished(60000)) {
        // After the 60-second wait runs out, the process is killed and waited on, so the test
        // moves on with a failure recorded.
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "the command did not finish";
    }
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// A fresh context on each call provides language texts outside any fixture.
QString langText(int n)
{
    TestContext tc;
    return tc.ctx->langText(n);
}

// Surveys written through the program's writer, and files that only look like surveys.
class CatalogueCommand : public ::testing::Test
{
protected:
    void SetUp() override { folder = dir.path(); }

    // From slot 1 upward, each slot gets a serial, a numbered comment and one reading. The file is
    // then written through the program's writer, with exportForm passed straight to it.
    void survey(const QString &name, const QList<qint32> &serials, bool exportForm = false)
    {
        TestContext tc;
        for (int i = 0; i < serials.size(); ++i) {
            LoggerRecord &r = tc.ctx->table.slot[i + 1];
            r.serial = serials[i];
            r.comment1 = QStringLiteral("Hydrant %1").arg(i);
            r.setReading(1, {QStringLiteral("2026/11/30"), QStringLiteral("N"), 30, 5});
        }
        tc.ctx->table.surveyCount = int(serials.size());
        ASSERT_EQ(writeSurveyFile(*tc.ctx, path(name), false, exportForm), SurveyFileOk);
    }

    void raw(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QString path(const QString &name) const { return QDir(folder).filePath(name); }
    // Gives one expected output line: the serial padded with zeros to eight digits, a tab, then
    // folder and name joined by a slash. For example, 200 in a.pdb gives 00000200, a tab, then the
    // folder followed by /a.pdb.
    QString line(qint32 serial, const QString &name) const
    {
        return QStringLiteral("%1\t%2/%3\n").arg(serial, 8, 10, QLatin1Char('0')).arg(folder, name);
    }

    QTemporaryDir dir;
    QString folder;
};

} // namespace

TEST_F(CatalogueCommand, ListsEachFileOncePerSerialItHoldsInNameAndSerialOrder)
{
    // Only .pdb and .csv names, in either case, directly in the folder count. a.PDB.000,
    // notes.txt, sub/d.pdb and the directory dir.pdb are all passed over, even though they hold
    // serial 100.
    survey("c.PDB", {300, 100});
    survey("a.pdb", {100, 200});
    survey("B.csv", {200}, true);
    survey("b.CSV", {200, 300});
    // Only the names decide: these are no survey files of the folder.
    survey("a.PDB.000", {100});
    survey("notes.txt", {100});
    QDir(folder).mkdir(QStringLiteral("sub"));
    survey("sub/d.pdb", {100});
    QDir(folder).mkdir(QStringLiteral("dir.pdb"));

    // Within a file, serials follow argument order, so a.pdb gives 200 before 100. 0000200 repeats
    // 200 and adds no second line, and 999 matches nothing. c.PDB gives only 100, because 300 is
    // not searched.
    const ToolRun r = catalogue({folder, "200", "100", "0000200", "999"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, line(200, "a.pdb") + line(100, "a.pdb") + line(200, "B.csv") + line(200, "b.CSV")
                         + line(100, "c.PDB"));
    EXPECT_EQ(r.err, QString());
}

TEST_F(CatalogueCommand, OnlyFilesTheReaderReadsWithSuccessHoldSerials)
{
    survey("good.pdb", {100});
    raw("empty.pdb", QByteArray());
    // Files that fail to read, or that hold only a header, contribute no lines.
    raw("header-only.pdb", "\"Noctavox Survey File V5.3.0\"\r\n\"Serial\",\"GridRef\"\r\n");
    // Loggers written with leading zeros are the same loggers.
    const QByteArray header = "\"Noctavox Survey File V5.3.0\"\r\n\"Serial\",\"GridRef\"\r\n";
    raw("zeros.csv", header + "00000100,\"AA 1111 2222\",\"Main Street\"\r\n");
    // Serials only in the texts are not the loggers' serials.
    raw("comments.pdb", header + "555,\"100\",\"Hydrant by logger 100\",\"\",\"\",\"\",\"100\"\r\n");
    raw("notes.csv", "Meeting notes\nLogger 100 was moved to the valve.\n");
    QByteArray tooMany = header;
    // The loop writes Capacity plus one rows. The row past capacity makes the read fail, so serial
    // 100 in the first row is not reported.
    for (int i = 0; i <= SurveyTable::Capacity; ++i)
        tooMany += QByteArray::number(i == 0 ? 100 : 5000 + i) + ",\"AA 1111 2222\"\n";
    raw("past-capacity.pdb", tooMany);
    // A regular file whose reading fails, even for the superuser.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), path("unreadable.pdb")));
    // A named pipe nobody writes to would block a reader for ever.
    ASSERT_EQ(mkfifo(path("pipe.pdb").toLocal8Bit().constData(), 0600), 0);

    // The trailing slash on the folder does not appear doubled in the output paths.
    const ToolRun r = catalogue({folder + "/", "100"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, line(100, "good.pdb") + line(100, "zeros.csv"));
}

TEST_F(CatalogueCommand, ExitCodesAndMessages)
{
    survey("a.pdb", {100});
    raw("empty.csv", QByteArray());
    const QString notSurveys = dir.filePath("other");
    QDir().mkpath(notSurveys);
    raw("other/readme.txt", "100\n");

    struct Case
    {
        QStringList args;
        int exitCode;
        QString err; // what standard error holds, "" for nothing
    };
    const QString bad = langText(487);
    // Exit code 1 means nothing was found, and 2 means a usage or input error. Eight digits is the
    // limit, so 123456789 is rejected, while 99999999 is valid but simply absent.
    const QList<Case> cases = {
        {{folder, "101"}, 1, ""},
        {{notSurveys, "100"}, 1, langText(489)},
        {{folder}, 2, "usage:"},
        {{path("a.pdb"), "100"}, 2, langText(754)},
        {{path("missing"), "100"}, 2, langText(754)},
        {{folder, "123456789"}, 2, bad},
        {{folder, "100", "12a"}, 2, bad},
        {{folder, "-1"}, 2, bad},
        {{folder, ""}, 2, bad},
        {{folder, "99999999"}, 1, ""},
    };
    for (const Case &c : cases) {
        const ToolRun r = catalogue(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        // No case writes anything to standard output.
        EXPECT_EQ(r.out, QString()) << c.args.join(' ').toStdString();
        if (c.err.isEmpty())
            EXPECT_EQ(r.err, QString()) << c.args.join(' ').toStdString();
        else
            EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
    }
}
