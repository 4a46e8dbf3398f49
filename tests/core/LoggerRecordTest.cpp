// Readings are kept packed; every text must come back exactly as it went in.

#include "core/LoggerRecord.h"

#include <gtest/gtest.h>

TEST(LoggerRecord, EveryDateAndStatusTextReadsBackAsItWasSet)
{
    const QString dates[] = {"", "2026/11/30", "0000/00/00", "9999/99/99", "    /  /  ", "01/02/2020",
                             " 2026/11/30", "2026-11-30", "2026/1/305", "２０２６/11/30", "2026/11/3 ", "x"};
    const QString statuses[] = {"", "L", "N", "W", " l ", "Leak", "é"};
    LoggerRecord r;
    int k = 0;
    for (const QString &date : dates) {
        for (const QString &status : statuses) {
            const Reading reading{date, status, qint16(k - 20), qint16(-k)};
            r.setReading(k, reading);
            EXPECT_EQ(r.reading(k), reading) << k;
            k = (k + 1) % (LoggerRecord::NumHistories + 1);
        }
    }
    EXPECT_EQ(r.plainReadingDate(1), -1);
    r.setReadingDate(1, "2026/11/30");
    EXPECT_EQ(r.plainReadingDate(1), 20261130);
}

TEST(LoggerRecord, ManyChangesKeepEveryTextRight)
{
    // Texts that are no longer used are swept out of the record's list from time to time;
    // what is still in use must survive every sweep.
    LoggerRecord r;
    std::vector<Reading> expected(LoggerRecord::NumHistories + 1);
    for (int round = 0; round < 2000; ++round) {
        const int k = (round * 7) % (LoggerRecord::NumHistories + 1);
        expected[size_t(k)] = {QStringLiteral("odd %1").arg(round), QStringLiteral("S%1").arg(round % 300), 1, 2};
        r.setReading(k, expected[size_t(k)]);
    }
    for (int k = 0; k <= LoggerRecord::NumHistories; ++k)
        EXPECT_EQ(r.reading(k), expected[size_t(k)]) << k;
}

TEST(LoggerRecord, PushClearAndCompare)
{
    LoggerRecord a;
    for (int k = 1; k <= LoggerRecord::NumHistories; ++k)
        a.setReading(k, {QStringLiteral("2026/10/%1").arg(k % 28 + 1, 2, 10, QLatin1Char('0')), "N", qint16(k), 3});
    a.setReading(50, {"odd", "W", 50, 3});
    LoggerRecord b = a;
    EXPECT_EQ(a, b);

    const Reading fresh{"2026/12/01", "L", 60, 9};
    b.pushReading(fresh);
    EXPECT_EQ(b.reading(1), fresh);
    for (int k = 2; k <= LoggerRecord::NumHistories; ++k)
        EXPECT_EQ(b.reading(k), a.reading(k - 1)) << k;
    EXPECT_NE(a, b);

    // Equal texts held at other places of the records' own lists still compare equal.
    LoggerRecord c, d;
    c.setReadingStatus(2, "N");
    c.setReadingStatus(1, "L");
    d.setReadingStatus(1, "L");
    d.setReadingStatus(2, "N");
    EXPECT_EQ(c, d);

    a.setReading(0, {"scratch", "X", 1, 1});
    a.clearHistory();
    EXPECT_EQ(a.reading(0), (Reading{"scratch", "X", 1, 1}));
    for (int k = 1; k <= LoggerRecord::NumHistories; ++k)
        EXPECT_EQ(a.reading(k), Reading()) << k;
}
