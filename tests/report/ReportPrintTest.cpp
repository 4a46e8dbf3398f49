// Drawing composed pages: the page length, where each line lands and in which font.
#include "report/ReportPrint.h"

#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

QImage blankPage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(3937); // 100 dpi
    image.setDotsPerMeterY(3937);
    image.fill(Qt::white);
    return image;
}

// Dark pixels in rows [top, bottom) of the image.
int ink(const QImage &image, int top, int bottom)
{
    int dark = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    }
    return dark;
}

ReportPage pageOf(const std::vector<ReportLine> &lines)
{
    ReportPage page;
    page.lines = lines;
    return page;
}

} // namespace

TEST(ReportPrint, FontFollowsTheSettingsAndTheZoom)
{
    ReportFont chosen;
    chosen.size = 7;
    chosen.bold = chosen.strikethru = true;
    const QFont atHalf = reportQFont(chosen, 50);
    EXPECT_EQ(atHalf.pointSize(), 4); // 3.5 rounds to even
    EXPECT_TRUE(atHalf.bold());
    EXPECT_TRUE(atHalf.strikeOut());
    EXPECT_FALSE(atHalf.italic());
    EXPECT_EQ(atHalf.family(), "Courier New");
    EXPECT_EQ(reportQFont(chosen).pointSize(), 7);
    EXPECT_EQ(reportQFont(chosen, 200).pointSize(), 14);
}

TEST(ReportPrint, LinesPerPageAreWholeLineHeightsLessTen)
{
    const QFont font = reportQFont(ReportFont());
    QImage probe = blankPage(10, 10);
    const double lineHeight = QFontMetricsF(font, &probe).height();
    ASSERT_GT(lineHeight, 0);
    struct Case { int lines; int shortBy; int expected; };
    // A page one pixel short of 18 lines holds 17, that is 7 report lines: too few for a
    // header and one line (8), which the caller must refuse.
    const Case cases[] = {{18, 0, 8}, {18, 1, 7}, {86, 0, 76}, {5, 0, -5}};
    for (const Case &c : cases) {
        const QImage page = blankPage(100, int(std::ceil(c.lines * lineHeight)) - c.shortBy);
        EXPECT_EQ(measureLinesPerPage(page, font), c.expected) << c.lines << " lines less " << c.shortBy;
    }
    // A device with no page holds nothing.
    EXPECT_LE(measureLinesPerPage(QImage(), font), 0);

    // On the PDF page: A4 less 10 mm margins is 277 mm high.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageLayout(reportPdfLayout(QPageLayout::Portrait));
    const double pdfLine = QFontMetricsF(font, &pdf).height();
    EXPECT_EQ(measureLinesPerPage(pdf, font), int(std::floor(277 / 25.4 * pdf.resolution() / pdfLine)) - 10);
    EXPECT_TRUE(lineFits(pdf, font, QString(100, 'x')));
    EXPECT_FALSE(lineFits(pdf, font, QString(120, 'x')));
}

TEST(ReportPrint, EachLineHasItsOwnBandAndEmptyLinesStayEmpty)
{
    const QFont font = reportQFont(ReportFont());
    QImage image = blankPage(600, 200);
    const double step = QFontMetricsF(font, &image).height();
    const ReportPage page = pageOf({{"Title line", LineStyle::Title}, {}, {"Comment: x", LineStyle::Comment}, {},
                                    {"Serial No.", LineStyle::Headings}, {}, {"00000001      2026/03/02", LineStyle::Plain}});
    {
        QPainter painter(&image);
        paintReportPage(painter, page, font);
    }
    for (size_t k = 0; k < page.lines.size(); ++k) {
        const int top = int(std::ceil(k * step)), bottom = int(std::floor((k + 1) * step));
        if (page.lines[k].text.isEmpty())
            EXPECT_EQ(ink(image, top, bottom), 0) << "line " << k + 1;
        else
            EXPECT_GT(ink(image, top, bottom), 0) << "line " << k + 1;
    }
    EXPECT_EQ(ink(image, int(std::ceil(page.lines.size() * step)), image.height()), 0);
}

TEST(ReportPrint, HeaderStylesAddToTheReportFontAndReportLinesKeepIt)
{
    // An italic report font: the comment line's italic must not switch it off for the
    // lines below it.
    ReportFont italic;
    italic.italic = true;
    const QFont font = reportQFont(italic);
    const QString text = "00000001      2026/03/02  L 45 3 ";

    const auto render = [&](const std::vector<ReportLine> &lines) {
        QImage image = blankPage(600, 120);
        QPainter painter(&image);
        paintReportPage(painter, pageOf(lines), font);
        painter.end();
        return image;
    };
    const auto band = [&](const QImage &image, int line) {
        const double step = QFontMetricsF(font, &image).height();
        return image.copy(0, int(std::floor(line * step)), image.width(), int(std::ceil(step)));
    };

    // The report line after the comment looks as it does on a page of its own.
    const QImage afterComment = render({{"Comment: x", LineStyle::Comment}, {text, LineStyle::Plain}});
    const QImage alone = render({{}, {text, LineStyle::Plain}});
    EXPECT_EQ(band(afterComment, 1), band(alone, 1));

    // Bold and underline add ink to the same text.
    const QImage styled = render({{text, LineStyle::Plain}, {text, LineStyle::Title}, {text, LineStyle::Headings}});
    const int plainInk = ink(band(styled, 0), 0, 1000);
    EXPECT_GT(ink(band(styled, 1), 0, 1000), plainInk);
    EXPECT_GT(ink(band(styled, 2), 0, 1000), plainInk);
}

TEST(ReportPrint, PdfIsPutInPlaceOnlyWhenEveryPageIsDrawn)
{
    QTemporaryDir dir;
    const QFont font = reportQFont(ReportFont());
    std::vector<ReportPage> pages(3);
    for (int p = 0; p < 3; ++p) {
        pages[size_t(p)].number = p + 1;
        pages[size_t(p)].lines = {{"page " + QString::number(p + 1), LineStyle::Plain}};
    }
    const QString out = dir.filePath("report.pdf");
    const auto layout = reportPdfLayout(QPageLayout::Portrait);

    QList<int> calls;
    EXPECT_EQ(writeReportPdf(out, pages, font, layout, [&](int drawn) { calls << drawn; return true; }),
              DrawResult::Done);
    EXPECT_EQ(calls, (QList<int>{1, 2})); // between pages, never before the first
    QProcess info;
    info.start("pdfinfo", {out});
    info.waitForFinished(60000);
    EXPECT_TRUE(info.readAllStandardOutput().contains("Pages:           3"));

    // Cancelled after the first page: the earlier file stays, and no other file is left.
    QFile earlier(out);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    EXPECT_EQ(writeReportPdf(out, pages, font, layout, [](int) { return false; }), DrawResult::Cancelled);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "earlier");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.pdf"});

    EXPECT_EQ(writeReportPdf(dir.filePath("missing/report.pdf"), pages, font, layout), DrawResult::Failed);
}
