/*
 * Tests the cowl graph. CowlGraphLayout::layout turns 100 histogram counts into grid lines, labels
 * and bars in twips. CowlGraphWindow loads a header, the histogram and twelve daily cells from a
 * simulated logger, then exports the counts as CSV, copies its picture and prints it. Each window
 * test builds a SimWindowFixture, connects it and calls load() before anything else. File names
 * and dialog answers are queued on the test context's dialogs before the call that uses them, and
 * prompts() holds what the window said.
 */
#include "CowlWindowFixtures.h"
#include "link/CowlGraphLayout.h"
#include "link/CowlGraphWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QBuffer>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Every label 300 twips wide per character and 200 high, so placements are plain numbers.
QSizeF fixedSize(const QString &text)
{
    // Width grows with the character count, so a label's left edge shows how it is aligned: "125 %
    // " is 6 characters, so 1800 wide.
    return QSizeF(300.0 * text.size(), 200.0);
}

// All 100 bins start at zero and only the listed bin/count pairs are set; a later pair for the
// same bin replaces an earlier one.
std::array<qint32, 100> countsWith(std::initializer_list<std::pair<int, qint32>> set)
{
    std::array<qint32, 100> counts{};
    for (const auto &[bin, count] : set)
        counts[size_t(bin)] = count;
    return counts;
}

// A missing child gives a placeholder that names it, so the comparison fails with a readable value
// instead of dereferencing null.
QString labelText(QWidget &w, const QString &name)
{
    QLabel *l = w.findChild<QLabel *>(name);
    return l ? l->text() : QStringLiteral("<no %1>").arg(name);
}

} // namespace

TEST(CowlGraphLayout, GridLabelsAndBarsInTwips)
{
    using namespace CowlGraphLayout;
    // With all counts zero the maximum is 0, yet every label still reads "0 % " and every bar sits
    // flat on the base line at 5000, so a zero maximum gives an empty graph, not a failure.
    const Layout empty = layout({}, fixedSize);
    EXPECT_EQ(empty.maximum, 0);
    for (const Label &l : empty.yLabels)
        EXPECT_EQ(l.text, "0 % ");
    for (const Bar &b : empty.bars) {
        EXPECT_EQ(b.top, 5000);
        EXPECT_EQ(b.height, 0);
    }

    // Bin 37 holds the largest count, 2048; bin 0 holds half of it and bin 99 a quarter, so their
    // bars must come out in those proportions.
    const Layout l = layout(countsWith({{0, 1024}, {37, 2048}, {99, 512}}), fixedSize);
    EXPECT_EQ(l.maximum, 2048);
    ASSERT_EQ(l.horizontal.size(), 11);
    ASSERT_EQ(l.vertical.size(), 11);
    ASSERT_EQ(l.bars.size(), 100);
    // Line i: y = 5000 - 400 i from x 900 to 8600; its label ends at 900, centred on it.
    EXPECT_EQ(l.horizontal[0].y1, 5000);
    EXPECT_EQ(l.horizontal[10].y1, 1000);
    EXPECT_EQ(l.horizontal[3].x1, 900);
    EXPECT_EQ(l.horizontal[3].x2, 8600);
    // The top label is 125 % and each of the ten steps is 12.5 %; its left edge is 900 - 1800 =
    // -900 so it ends at the line's start, and its top is 1000 - 100, half the 200 height above
    // the line.
    EXPECT_EQ(l.yLabels[10].text, "125 % ");
    EXPECT_EQ(l.yLabels[10].left, 900 - 300 * 6);
    EXPECT_EQ(l.yLabels[10].top, 1000 - 100);
    EXPECT_EQ(l.yLabels[1].text, "13 % "); // 12.5 rounds away from zero
    EXPECT_EQ(l.yLabels[0].text, "0 % ");
    // Vertical line i at 1000 + 750 i from 1000 to 5000; its dB label under it.
    EXPECT_EQ(l.vertical[4].x1, 4000);
    EXPECT_EQ(l.vertical[4].y1, 1000);
    EXPECT_EQ(l.vertical[4].y2, 5000);
    EXPECT_EQ(l.xLabels[4].text, "40");
    EXPECT_EQ(l.xLabels[4].left, 3950);
    EXPECT_EQ(l.xLabels[4].top, 5000);
    // The largest bar is 3200 high; the others in proportion; bins 75 wide from 1000.
    EXPECT_EQ(l.bars[37].height, 3200);
    EXPECT_EQ(l.bars[37].top, 1800);
    EXPECT_EQ(l.bars[37].left, 1000 + 75 * 37);
    EXPECT_EQ(l.bars[37].width, 75);
    EXPECT_EQ(l.bars[0].height, 1600);
    EXPECT_EQ(l.bars[99].height, 800);
    EXPECT_EQ(l.bars[99].left, 8425);
    EXPECT_EQ(l.bars[50].height, 0);

    // yLabelText is also checked on its own, with the largest 16-bit count at the top line.
    EXPECT_EQ(yLabelText(65535, 10), "4000 % ");
}

TEST(CowlGraphWindow, ShowsTheHeaderTheHistogramAndTheDailyCells)
{
    QJsonArray levels, spreads;
    for (int i = 0; i < 12; ++i) {
        // Day 0 gets level 0x8A and spread 0x85, both with the top bit set; the other days get
        // plain levels 41 to 51 and spreads 1 to 11.
        levels.append(i == 0 ? 0x8A : 40 + i);
        spreads.append(i == 0 ? 0x85 : i);
    }
    SimWindowFixture f({{"dailyLevels", levels}, {"dailySpreads", spreads}});
    ASSERT_TRUE(f.connect());
    CowlGraphWindow w(*f.tc.ctx);
    ASSERT_TRUE(w.load());
    // The title and header labels come from the language texts; each header label is its caption,
    // ": " and the value read from the logger, and the date uses the locale's short format.
    EXPECT_EQ(w.windowTitle(), f.text(590));
    EXPECT_EQ(labelText(w, "lblSerial"), f.text(530) + ": 03104217");
    EXPECT_EQ(labelText(w, "lblVersion"), f.text(531) + ": 2.05");
    EXPECT_EQ(labelText(w, "lblDate"), f.text(532) + ": " + QLocale().toString(QDate(2025, 12, 12), QLocale::ShortFormat));
    EXPECT_EQ(labelText(w, "lblLeakStatus"), f.text(533) + ": " + f.text(408));
    EXPECT_EQ(labelText(w, "lblNote"), f.text(583));
    EXPECT_TRUE(w.haveHistory());
    // The maximum of 300 is the largest count in the simulator's sample histogram.
    EXPECT_EQ(w.graph().maximum, 300);

    // The simulator keeps day i at reply bytes 22 - 2i and 23 - 2i, as the logger does.
    struct Cell { int index; QString level, spread, status; };
    // Day 0 shows the low seven bits, 0x8A as 10 and 0x85 as 5, with text 185 and a star for the
    // two set top bits; day 11 shows 51 and 11 with text 186 and no star.
    for (const Cell &c : {Cell{0, "10", "5", f.text(185) + "*"}, Cell{11, "51", "11", f.text(186)}}) {
        EXPECT_EQ(labelText(w, QStringLiteral("lblLevel%1").arg(c.index)), c.level);
        EXPECT_EQ(labelText(w, QStringLiteral("lblSpread%1").arg(c.index)), c.spread);
        EXPECT_EQ(labelText(w, QStringLiteral("lblStatus%1").arg(c.index)), c.status);
    }
    QLabel *first = w.findChild<QLabel *>(QStringLiteral("lblLevel0"));
    QLabel *second = w.findChild<QLabel *>(QStringLiteral("lblLevel1"));
    // Neighbouring daily cells are 400 twips apart, converted to pixels by the window's px().
    EXPECT_EQ(second->x() - first->x(), int(w.px(400)));
    EXPECT_TRUE(f.prompts().isEmpty());
}

TEST(CowlGraphWindow, AFailedHeaderClosesAFailedHistoryDisablesExport)
{
    {
        // Silence on command 1 with a 1000 ms time-out fails the header read: load() returns false
        // and the window shows text 561 once.
        SimWindowFixture f({}, {"--fault", "silence", "--fault-on", "1"}, 1000);
        ASSERT_TRUE(f.connect());
        CowlGraphWindow w(*f.tc.ctx);
        EXPECT_FALSE(w.load());
        EXPECT_EQ(f.prompts(), QStringList{f.text(561)});
    }
    for (const char *command : {"8", "7"}) {
        // A bad checksum on the histogram (8) or the daily readings (7) fails only the history:
        // load() still succeeds and the header shows, but export is disabled, the daily cells are
        // hidden and exportHistory() does not even ask for a file name.
        SimWindowFixture f({}, {"--fault", "bad-crc", "--fault-on", command});
        ASSERT_TRUE(f.connect());
        CowlGraphWindow w(*f.tc.ctx);
        EXPECT_TRUE(w.load()) << command;
        EXPECT_EQ(f.prompts(), QStringList{f.text(561)}) << command;
        EXPECT_FALSE(w.haveHistory());
        EXPECT_FALSE(w.findChild<QPushButton *>(QStringLiteral("cmdExport"))->isEnabled());
        EXPECT_FALSE(w.findChild<QLabel *>(QStringLiteral("lblLevel0"))->isVisibleTo(&w));
        EXPECT_EQ(labelText(w, "lblSerial"), f.text(530) + ": 03104217");
        w.exportHistory();
        EXPECT_TRUE(f.tc.dialogs.fileCaptions.isEmpty());
    }
}

TEST(CowlGraphWindow, ExportWritesTheCountsAndAsksBeforeReplacing)
{
    SimWindowFixture f;
    ASSERT_TRUE(f.connect());
    // The proposed export name is the serial number with ".csv", in the saved default folder.
    f.tc.ctx->settings.defaultPath = f.tc.path(QStringLiteral("exports"));
    CowlGraphWindow w(*f.tc.ctx);
    ASSERT_TRUE(w.load());

    // A new name without extension: ".csv" is added; 100 lines "bin,count" with CR LF.
    f.tc.dialogs.files = {f.tc.path(QStringLiteral("history"))};
    w.exportHistory();
    EXPECT_EQ(f.tc.dialogs.proposedPaths.value(0), QDir(f.tc.path(QStringLiteral("exports"))).filePath("03104217.csv"));
    const QByteArray written = f.tc.readFile(QStringLiteral("history.csv"));
    // Splitting on LF leaves each line ending in CR, plus an empty piece after the last CR LF.
    const QList<QByteArray> lines = written.split('\n');
    ASSERT_EQ(lines.size(), 101);
    EXPECT_EQ(lines[0], "0,0\r");
    // Bins 19 and 99 carry the sample's counts 99 and 300, and bin 0 is empty.
    EXPECT_EQ(lines[19], "19,99\r");
    EXPECT_EQ(lines[99], "99,300\r");
    EXPECT_TRUE(lines[100].isEmpty());
    EXPECT_TRUE(f.prompts().isEmpty());

    // An existing file: No keeps it, Yes replaces it.
    const QString old = f.tc.writeFile(QStringLiteral("old.csv"), "kept");
    f.tc.dialogs.files = {old, old};
    // The same name is queued twice and answered No, then Yes; each export asks once, and the Yes
    // export rewrites old.csv with the same bytes as history.csv.
    f.tc.dialogs.answers = {Dialogs::No, Dialogs::Yes};
    w.exportHistory();
    EXPECT_EQ(f.tc.readFile(QStringLiteral("old.csv")), "kept");
    w.exportHistory();
    EXPECT_EQ(f.tc.readFile(QStringLiteral("old.csv")), written);
    ASSERT_EQ(f.tc.dialogs.messages.size(), 2);
    EXPECT_EQ(f.tc.dialogs.messages[0].prompt, "File already exists.  Overwrite?");
    // Only the low three bits, the button set, are compared; other flag bits may be set.
    EXPECT_EQ(f.tc.dialogs.messages[0].buttons & 7, Dialogs::YesNo);

    // Cancel ends it silently; a file that cannot be written is said, not passed over.
    f.tc.dialogs.messages.clear();
    // The name queue is now empty, so this export is the cancelled one and must add no message.
    w.exportHistory();
    const QString unwritable = f.tc.path(QStringLiteral("no-folder/history.csv"));
    f.tc.dialogs.files = {unwritable};
    w.exportHistory();
    // The failure message is text 732 followed by the path in native separators, and no file is
    // left behind.
    EXPECT_EQ(f.prompts(), QStringList{f.text(732) + QDir::toNativeSeparators(unwritable)});
    EXPECT_FALSE(QFile::exists(unwritable));
}

TEST(CowlGraphWindow, CopyAndALandscapePrintOfThePicture)
{
    SimWindowFixture f;
    ASSERT_TRUE(f.connect());
    CowlGraphWindow w(*f.tc.ctx);
    ASSERT_TRUE(w.load());
    // The picture is taken after the window is shown and its events have run; the graph is wider
    // than tall.
    w.show();
    QApplication::processEvents();
    const QImage shot = w.picture();
    ASSERT_GT(shot.width(), shot.height());

    w.copyPicture();
    // The clipboard image is compared by size only.
    EXPECT_EQ(QApplication::clipboard()->image().size(), shot.size());

    // No printer on this machine: the picture goes to the PDF the user names.
    const QString pdf = f.tc.path(QStringLiteral("graph.pdf"));
    f.tc.dialogs.files = {pdf};
    w.printPicture();
    // With no printer the file dialog's caption is text 733, and nothing else is said.
    EXPECT_EQ(f.tc.dialogs.fileCaptions.value(0), f.text(733));
    EXPECT_TRUE(f.prompts().isEmpty());
    // The pdfinfo and pdfimages tools must be on the path; each is given up to 30 s. A page wider
    // than tall means landscape, and the file must hold exactly one page.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString out = QString::fromLatin1(info.readAllStandardOutput());
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(out);
    ASSERT_TRUE(size.hasMatch()) << out.toStdString();
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble());
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\n"))));
    // The page holds the window's picture, whole.
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    ASSERT_TRUE(images.waitForFinished(30000));
    const QString list = QString::fromLatin1(images.readAllStandardOutput());
    // pdfimages -list must show an image of the picture's exact pixel size, so the picture is
    // embedded at full resolution.
    EXPECT_TRUE(list.contains(QRegularExpression(QStringLiteral("image\\s+%1\\s+%2\\s").arg(shot.width()).arg(shot.height()))))
        << list.toStdString();

    // An existing PDF is replaced only after Yes; a PDF that cannot be written is said.
    f.tc.dialogs.files = {pdf};
    f.tc.dialogs.answers = {Dialogs::No};
    // The PDF from the first print is kept to compare after No.
    const QByteArray before = f.tc.readFile(QStringLiteral("graph.pdf"));
    w.printPicture();
    EXPECT_EQ(f.prompts(), QStringList{"File already exists.  Overwrite?"});
    EXPECT_EQ(f.tc.readFile(QStringLiteral("graph.pdf")), before);
    f.tc.dialogs.messages.clear();
    const QString unwritable = f.tc.path(QStringLiteral("no-folder/graph.pdf"));
    f.tc.dialogs.files = {unwritable};
    w.printPicture();
    // The message for a PDF that cannot be written is text 735 followed by the native path.
    EXPECT_EQ(f.prompts(), QStringList{f.text(735) + QDir::toNativeSeparators(unwritable)});

    // A portrait picture prints in portrait.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // printPictureFitted is static and works on any QPdfWriter; a 100 × 300 image turns the page
    // to portrait, the reverse of the wide window picture.
    QPdfWriter writer(&buffer);
    QImage tall(100, 300, QImage::Format_RGB32);
    tall.fill(Qt::white);
    ASSERT_TRUE(CowlGraphWindow::printPictureFitted(writer, tall));
    EXPECT_EQ(writer.pageLayout().orientation(), QPageLayout::Portrait);
}
