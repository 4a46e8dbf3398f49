/*
 * Tests CowlHistory's pure helpers. dailyValue keeps a daily byte's low seven bits, and statusText
 * picks the leak text from the level byte's top bit and adds a star when the spread byte's top bit
 * is set. exportCsv writes one "bin,count" line per bin, 100 in all.
 */
#include "TestContext.h"
#include "link/CowlHistory.h"

#include <gtest/gtest.h>

TEST(CowlHistory, DailyCellsTakeTheLowSevenBitsAndTheFlags)
{
    TestContext tc;
    const QString leak = tc.ctx->langText(185), noLeak = tc.ctx->langText(186);
    struct Case { quint8 level, spread; int levelValue, spreadValue; QString status; };
    // 0xFF keeps 127 in both values and sets both flags; 0x8A and 0x0A give the same value 10 and
    // differ only in the text.
    const Case cases[] = {
        {0x8A, 0x85, 10, 5, leak + "*"},
        {0x8A, 0x05, 10, 5, leak},
        {0x0A, 0x85, 10, 5, noLeak + "*"},
        {0x00, 0x00, 0, 0, noLeak},
        {0xFF, 0xFF, 127, 127, leak + "*"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CowlHistory::dailyValue(c.level), c.levelValue);
        EXPECT_EQ(CowlHistory::dailyValue(c.spread), c.spreadValue);
        EXPECT_EQ(CowlHistory::statusText(*tc.ctx, c.level, c.spread), c.status) << int(c.level) << " " << int(c.spread);
    }
}

TEST(CowlHistory, ExportIsOneHundredCrLfLinesOfBinAndCount)
{
    std::array<qint32, 100> counts{};
    counts[0] = 7;
    counts[42] = 65535;
    counts[99] = 1;
    const QByteArray csv = CowlHistory::exportCsv(counts);
    const QList<QByteArray> lines = csv.split('\n');
    ASSERT_EQ(lines.size(), 101); // the last CR LF leaves an empty tail
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_EQ(lines[0], "0,7\r");
    EXPECT_EQ(lines[1], "1,0\r");
    EXPECT_EQ(lines[42], "42,65535\r");
    EXPECT_EQ(lines[99], "99,1\r");
    EXPECT_EQ(csv.count("\r\n"), 100);
    EXPECT_FALSE(csv.contains(' '));
    // Bins with no count are still written, as 0.
    std::array<qint32, 100> none{};
    EXPECT_TRUE(CowlHistory::exportCsv(none).startsWith("0,0\r\n1,0\r\n"));
}
