// noctavox-survey report, run as a real process on small survey files written here.
#include "TestContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

struct ToolRun
{
    int exitCode;
    QByteArray out;
    QByteArray err;
};

struct Reading
{
    const char *date;
    const char *status;
    int level;
    int spread;
};

struct Logger
{
    int serial;
    const char *comment1;
    std::vector<Reading> readings;
};

// A folder with its own settings, so the user's report font never reaches a test.
class ReportFixture
{
public:
    ReportFixture()
    {
        QDir(dir.path()).mkpath("config/Noctavox");
        QDir(dir.path()).mkpath("runtime");
        QFile::setPermissions(path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // A survey file in program form; every logger gets all 50 reading slots.
    QString writeSurvey(const QString &name, const std::vector<Logger> &loggers) const
    {
        QByteArray bytes = "\"Noctavox Survey File V5.3.0\"\r\n\"Serial\",\r\n";
        for (const Logger &l : loggers) {
            bytes += QByteArray::number(l.serial) + ",\"AA 1234 5678\",\"" + l.comment1
                     + "\",\"\",\"2026/01/05\",\"12:30:00\"";
            for (size_t k = 0; k < 50; ++k) {
                const Reading r = k < l.readings.size() ? l.readings[k] : Reading{"", "", 0, 0};
                bytes += QByteArray(",\"") + r.date + "\",\"" + r.status + "\"," + QByteArray::number(r.level)
                         + "," + QByteArray::number(r.spread);
            }
            bytes += ",\"info\"\r\n";
        }
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            ADD_FAILURE() << "cannot write " << name.toStdString();
        return f.fileName();
    }

    ToolRun run(QStringList args) const
    {
        args.prepend("report");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", path("config"));
        env.insert("XDG_RUNTIME_DIR", path("runtime"));
        env.remove("QT_QPA_PLATFORM"); // the command needs no display of its own accord
        env.remove("DISPLAY");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NOCTAVOX_BIN_DIR "/noctavox-survey"), args);
        p.waitForFinished(120000);
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }

    QTemporaryDir dir;
};

const std::vector<Logger> threeLoggers{
    {1000001, "Main St", {{"2026/03/02", "L", 45, 3}, {"2026/03/01", "N", 9, 9}}},
    {1000002, "Side St", {{"2026/03/02", "N", 5, 2}}},
    {1000003, "Long comment of thirty chars!!", {{"2026/03/01", "W", 20, 10}, {"2026/02/28", "L", 30, 1}}},
};

QByteArray lines(const QStringList &list)
{
    return (list.join('\n') + '\n').toUtf8();
}

} // namespace

TEST(ReportCommand, TextGivesEveryComposedLineWithFormFeedsBetweenPages)
{
    ReportFixture fx;
    const QString file = fx.writeSurvey("North.pdb", threeLoggers);
    const QStringList common{file, "--today", "2026/12/01", "--comment", "night round", "--text"};

    // Columns in the report's own order whatever the order given; nine lines a page, so the
    // second page begins inside logger 3's readings.
    ToolRun r = fx.run(common + QStringList{"--kind", "history", "--status", "LW", "--columns", "comment1,gridref",
                                            "--lines-per-page", "9"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QString title = "Survey North.pdb - printed 2026/12/01 - Status: W L, all readings - page ";
    const QString headings = "Serial No.    Grid Ref.     Comment 1            Date        S Lv Sp No";
    const QString logger1 = "01000001      12345678      " + QString("Main St").leftJustified(21);
    EXPECT_EQ(r.out, lines({title + "1", "", "Comment: night round", "", headings, "",
                            logger1 + "2026/03/02  L 45 3  1 ",
                            "01000003      12345678      Long comment of thirt2026/03/01  W 20 10 1 ",
                            "\f",
                            title + "2", "", "Comment: night round", "", headings, "",
                            QString(49, ' ') + "2026/02/28  L 30 1  2 ",
                            ""}));
    EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();

    // Summary: the dates in the date list's order (newest at the right), whatever was given.
    r = fx.run(common + QStringList{"--kind", "summary", "--dates", "2026/03/02,2026/02/28"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QString dots = " .         ";
    EXPECT_EQ(r.out, lines({"Summary report: Survey North.pdb - printed 2026/12/01 - "
                            "Status: all, readings on the selected dates - page 1",
                            "", "Comment: night round", "", "Serial No.    2026/02/28 2026/03/02 ", "",
                            "01000001      " + dots + " L 45  3   ",
                            "01000002      " + dots + " N 5   2   ",
                            "01000003      " + QString(" L 30  1   ") + dots}));

    // Newest reading only, the default status and no columns.
    r = fx.run({file, "--kind", "detailed", "--today", "", "--text"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(r.out, lines({"Survey North.pdb - printed  - Status: all, newest reading - page 1", "", "Comment: ", "",
                            "Serial No.    Date        S Lv Sp", "",
                            "01000001      2026/03/02  L 45 3 ",
                            "01000002      2026/03/02  N 5  2 ",
                            "01000003      2026/03/01  W 20 10"}));
}

TEST(ReportCommand, CommandLinesItDoesNotUnderstandExitWithTwoAndUsage)
{
    ReportFixture fx;
    const QString file = fx.writeSurvey("North.pdb", threeLoggers);
    const QList<QStringList> cases{
        {file, "--kind", "detailed"},                                  // neither output
        {file, "--kind", "detailed", "--text", "--pdf", fx.path("o.pdf")}, // both outputs
        {file, "--text"},                                              // no kind
        {file, "--kind", "weekly", "--text"},
        {file, "--kind", "detailed", "--status", "LX", "--text"},
        {file, "--kind", "detailed", "--status", "", "--text"},
        {file, "--kind", "detailed", "--columns", "gridref,colour", "--text"},
        {file, "--kind", "history", "--dates", "2026/03/02", "--text"},
        {file, "--kind", "detailed", "--lines-per-page", "7", "--text"},
        {file, "--kind", "detailed", "--lines-per-page", "32768", "--text"},
        {file, "--kind", "detailed", "--lines-per-page", "1e2", "--text"},
        {file, "--kind", "detailed", "--verbose", "--text"},
        {file, "--kind", "detailed", "--text", "--text"},
        {file, "other.pdb", "--kind", "detailed", "--text"},
        {"--kind", "detailed", "--text"},
        {file, "--text", "--kind"},
    };
    for (const QStringList &args : cases) {
        const ToolRun r = fx.run(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("noctavox-survey report FILE --kind")) << args.join(' ').toStdString();
    }
    // The edges of the page length are understood.
    EXPECT_EQ(fx.run({file, "--kind", "detailed", "--lines-per-page", "8", "--text"}).exitCode, 0);
    EXPECT_EQ(fx.run({file, "--kind", "detailed", "--lines-per-page", "32767", "--text"}).exitCode, 0);
}

TEST(ReportCommand, ReportsThatCannotBeMadeExitWithOneAndSayWhy)
{
    ReportFixture fx;
    const QString file = fx.writeSurvey("North.pdb", threeLoggers);
    struct Case { QStringList args; QByteArray err; };
    const Case cases[] = {
        {{fx.path("missing.pdb"), "--kind", "detailed", "--text"}, fx.path("missing.pdb").toUtf8()},
        {{file, "--kind", "summary", "--text"}, "Please choose at least one date for the summary report"},
        {{file, "--kind", "summary", "--dates", "", "--text"}, "Please choose at least one date for the summary report"},
        {{file, "--kind", "summary", "--dates", "2026/03/02,2026/03/09", "--text"}, "2026/03/09"},
    };
    for (const Case &c : cases) {
        const ToolRun r = fx.run(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.constData();
    }
}

namespace {

// Lines with their trailing blanks taken off and the empty lines at a page's end dropped,
// page by page: what a PDF text reader gives back of a page.
QList<QStringList> pagesOf(const QByteArray &text)
{
    QList<QStringList> pages;
    for (const QString &page : QString::fromUtf8(text).split('\f')) {
        QStringList trimmed;
        for (const QString &line : page.split('\n')) {
            qsizetype end = line.size();
            while (end > 0 && line[end - 1].isSpace())
                --end;
            trimmed << line.left(end);
        }
        while (!trimmed.isEmpty() && trimmed.first().isEmpty())
            trimmed.removeFirst();
        while (!trimmed.isEmpty() && trimmed.last().isEmpty())
            trimmed.removeLast();
        if (!trimmed.isEmpty())
            pages << trimmed;
    }
    return pages;
}

// The pages of a PDF in the default report font (8 point Courier: 4.8 points a character) as
// a text reader gives them back, without the indent of the page margin.
QList<QStringList> pdfPages(const QString &pdf)
{
    QProcess p;
    p.start("pdftotext", {"-layout", "-fixed", "4.8", pdf, "-"});
    p.waitForFinished(60000);
    QList<QStringList> pages = pagesOf(p.readAllStandardOutput());
    for (QStringList &page : pages) {
        qsizetype indent = std::numeric_limits<qsizetype>::max();
        for (const QString &line : page) {
            qsizetype spaces = 0;
            while (spaces < line.size() && line[spaces] == u' ')
                ++spaces;
            if (spaces < line.size())
                indent = std::min(indent, spaces);
        }
        for (QString &line : page)
            line = line.mid(indent);
    }
    return pages;
}

std::vector<Logger> manyLoggers(int n)
{
    std::vector<Logger> loggers;
    for (int i = 1; i <= n; ++i)
        loggers.push_back({1000000 + i, "Street", {{"2026/03/02", "L", 40, 2}, {"2026/03/01", "N", 9, 9}}});
    return loggers;
}

} // namespace

TEST(ReportCommand, PdfHoldsTheSamePagesAsTheText)
{
    ReportFixture fx;
    const QString file = fx.writeSurvey("Big.pdb", manyLoggers(60));
    const QStringList args{file, "--kind", "history", "--columns", "comment1", "--today", "2026/12/01"};
    const ToolRun text = fx.run(args + QStringList{"--text"});
    ASSERT_EQ(text.exitCode, 0) << text.err.constData();
    const QString out = fx.path("report.pdf");
    const ToolRun pdf = fx.run(args + QStringList{"--pdf", out});
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err.constData();
    EXPECT_TRUE(pdf.out.isEmpty());

    const QList<QStringList> expected = pagesOf(text.out);
    ASSERT_GE(expected.size(), 2); // 180 report lines need more than one A4 page
    EXPECT_EQ(pdfPages(out), expected);
}

TEST(ReportCommand, PageLengthIsMeasuredOnThePdfPage)
{
    ReportFixture fx;
    const QString file = fx.writeSurvey("Big.pdb", manyLoggers(200));
    const QStringList args{file, "--kind", "detailed", "--today", "x"};
    const ToolRun text = fx.run(args + QStringList{"--text"});
    ASSERT_EQ(text.exitCode, 0) << text.err.constData();
    // The first page began at a logger: its report lines are the page length less 7.
    const QList<QByteArray> firstPage = text.out.split('\f').first().split('\n');
    const int measured = int(firstPage.size()) - 1 - 6 + 7;
    ASSERT_GT(measured, 20);

    const QString out = fx.path("report.pdf");
    const QByteArray earlier = "an earlier file";
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(earlier);
    f.close();
    // More lines than the page holds are refused and leave the earlier file alone.
    const ToolRun tooLong = fx.run(args + QStringList{"--lines-per-page", QString::number(measured + 1), "--pdf", out});
    EXPECT_EQ(tooLong.exitCode, 1);
    EXPECT_FALSE(tooLong.err.isEmpty());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), earlier);
    f.close();
    // Text has no page to measure against.
    EXPECT_EQ(fx.run(args + QStringList{"--lines-per-page", QString::number(measured + 1), "--text"}).exitCode, 0);

    const ToolRun fits = fx.run(args + QStringList{"--lines-per-page", QString::number(measured), "--pdf", out});
    EXPECT_EQ(fits.exitCode, 0) << fits.err.constData();
    EXPECT_EQ(pdfPages(out), pagesOf(text.out));

    // A file that cannot be written.
    const ToolRun nowhere = fx.run(args + QStringList{"--pdf", fx.path("no/such/folder/report.pdf")});
    EXPECT_EQ(nowhere.exitCode, 1);
    EXPECT_TRUE(nowhere.err.contains("no/such/folder/report.pdf"));
}

TEST(ReportCommand, WideHeadingsTurnThePageOrAreRefusedForPdf)
{
    ReportFixture fx;
    const QString file = fx.writeSurvey("North.pdb", threeLoggers);
    const QStringList every{file, "--kind", "history", "--columns", "gridref,deployed,received,comment1,comment2,info"};
    // 141 characters: wider than portrait A4 in 8 point, narrow enough for landscape.
    const QString out = fx.path("wide.pdf");
    ASSERT_EQ(fx.run(every + QStringList{"--pdf", out}).exitCode, 0);
    QProcess info;
    info.start("pdfinfo", {out});
    info.waitForFinished(60000);
    EXPECT_TRUE(info.readAllStandardOutput().contains("842 x 595")); // landscape A4

    // A font so large that even landscape is too narrow: text 430 for PDF; text still prints.
    QFile conf(fx.path("config/Noctavox/Noctavox.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[Settings]\nFontSize=14\n");
    conf.close();
    const ToolRun refused = fx.run(every + QStringList{"--pdf", out + "2"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("The column headings are wider than the printer page")) << refused.err.constData();
    EXPECT_FALSE(QFileInfo::exists(out + "2"));
    EXPECT_EQ(fx.run(every + QStringList{"--text"}).exitCode, 0);

    // A font whose page holds less than the header and one line is refused unless the page
    // length is given.
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[Settings]\nFontSize=200\n");
    conf.close();
    const QStringList plain{file, "--kind", "detailed", "--text"};
    const ToolRun tooShort = fx.run(plain);
    EXPECT_EQ(tooShort.exitCode, 1);
    EXPECT_TRUE(tooShort.err.contains("too short")) << tooShort.err.constData();
    EXPECT_TRUE(tooShort.out.isEmpty());
    EXPECT_EQ(fx.run(plain + QStringList{"--lines-per-page", "8"}).exitCode, 0);
}
