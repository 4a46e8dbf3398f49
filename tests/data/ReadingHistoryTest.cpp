// The operations a merge of field readings is built from, and the stack of unmatched loggers.
#include "core/SurveyTable.h"
#include "core/VariStack.h"
#include "data/FieldChecks.h"
#include "data/ReadingHistory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

Reading reading(int day, const char *status, int level, int spread)
{
    return {QStringLiteral("2012/01/%1").arg(day, 2, 10, QLatin1Char('0')),
            QString::fromLatin1(status), qint16(level), qint16(spread)};
}

// Slot 1 is a stored logger with a full history, slot 2 the same logger as the patrol saw it.
class History : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoggerRecord &dst = table.slot[1];
        dst.serial = 1234567;
        dst.comment2 = QStringLiteral("stored position");
        dst.received = QStringLiteral("2012/01/01");
        for (int k = 0; k <= LoggerRecord::NumHistories; ++k)
            dst.setReading(k, reading(k, "N", k, k % 10));

        LoggerRecord &src = table.slot[2];
        src.serial = 1234567;
        src.received = QStringLiteral("021530");
        src.setReading(1, reading(31, "L", 60, 12));
        src.setReading(2, reading(30, "W", 1, 1));
        table.surveyCount = 2;
    }

    SurveyTable table;
};

TEST_F(History, NewestReadingGoesInFrontAndTheOldestFallsOff)
{
    const LoggerRecord before = table.slot[1];
    const LoggerRecord source = table.slot[2];
    addLatestReading(table, 1, 2);

    const LoggerRecord &dst = table.slot[1];
    EXPECT_EQ(dst.reading(1), source.reading(1));
    for (int k = 2; k <= LoggerRecord::NumHistories; ++k)
        EXPECT_EQ(dst.reading(k), before.reading(k - 1)) << "reading " << k;
    EXPECT_EQ(dst.reading(0), before.reading(0)); // scratch room is not part of the history
    EXPECT_EQ(dst.received, QStringLiteral("02:15:30"));
    EXPECT_EQ(dst.serial, before.serial);
    EXPECT_EQ(dst.comment2, before.comment2);
    EXPECT_EQ(table.slot[2], source);
}

TEST_F(History, PositionIsTakenOnlyWhenShapedLikeLatitudeSlashLongitude)
{
    const struct
    {
        const char *comment2;
        bool taken;
    } cases[] = {
        {"51.50123/-0.12345", true},  // "." at 3, "/" at 9
        {"1.50123/-0.12345", false},  // "/" at 8 is not one of the accepted places
        {"-1.50123/-0.12345", true},  // "/" at 9
        {"151.50123/-0.12345", true}, // "/" at 10
        {"1151.50123/-0.1", true},    // "/" at 11
        {"11151.50123/-0.1", false},  // "/" at 12
        {"123456/89", true},          // no ".": "/" at 7
        {"1234567/9", false},         // no ".": "/" at 8
        {".23456/89", true},          // "." at 1, "/" at 7
        {"1.2345/-0.1", false},       // the only "/" lies before "." + 6
        {"51.5012/-0.12345", false},  // "/" at 8, one before the earliest place looked at
        {"123456/8", false},          // "/" at 7, but 8 characters are too short
        {"", false},
        {"E1234567-N1234567", false},
    };
    for (const auto &c : cases) {
        SetUp();
        table.slot[2].comment2 = QString::fromLatin1(c.comment2);
        addLatestReading(table, 1, 2);
        EXPECT_EQ(table.slot[1].comment2,
                  c.taken ? QString::fromLatin1(c.comment2) : QStringLiteral("stored position"))
            << c.comment2;
    }
}

TEST_F(History, SameLatestReadingComparesOnlyTheNewest)
{
    for (int k = 0; k <= LoggerRecord::NumHistories; ++k)
        table.slot[2].setReading(k, table.slot[1].reading(k));
    table.slot[2].setReading(2, reading(3, "L", 99, 99));
    table.slot[2].setReading(0, reading(4, "L", 99, 99));
    table.slot[2].received = QStringLiteral("other");
    EXPECT_TRUE(sameLatestReading(table, 1, 2));

    const struct
    {
        const char *what;
        void (*change)(Reading &);
    } changes[] = {
        {"date", [](Reading &r) { r.date = QStringLiteral("2012/01/02"); }},
        {"status", [](Reading &r) { r.status = r.status.toLower(); }}, // exact comparison
        {"level", [](Reading &r) { ++r.level; }},
        {"spread", [](Reading &r) { ++r.spread; }},
    };
    for (const auto &c : changes) {
        Reading changed = table.slot[1].reading(1);
        c.change(changed);
        table.slot[2].setReading(1, changed);
        EXPECT_FALSE(sameLatestReading(table, 1, 2)) << c.what;
    }
}

struct TextCase
{
    const char *in;
    const char *out;
};

TEST(ReceivedTime, PackedTimeGetsColons)
{
    const TextCase cases[] = {
        {"", ""},
        {"021530", "02:15:30"},
        {"02:15:30", "02:15:30"},
        {"1234567", "1234567"},       // 7 characters or more are left alone
        {"2012/01/01", "2012/01/01"}, // a date in the received field stays a date
        {"12345", "12:23:45"},        // shorter texts still get the three-pair treatment
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatReceivedTime(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(ReadingDate, DayFirstDateIsTurnedRound)
{
    const TextCase cases[] = {
        {"", ""},
        {"31/12/2012", "2012/12/31"},
        {"2012/12/31", "2012/12/31"},
        {"2012/1/5", "2012/1/5"},     // first "/" at 5: taken as stored form already
        {"31-12-2012", "2012/12/31"}, // only the positions count, not the separators
    };
    for (const auto &c : cases)
        EXPECT_EQ(normaliseReadingDate(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(ReadingDate, OtherShapesNeverBecomeValidDates)
{
    // Whatever odd date the field sends, it must not turn into a date that passes the check.
    for (const char *in : {"1/12/2012", "31/1/2012", "1/1/2012", "01/01/12", "1/1/12", "1/1", "x",
                           "31/12/20123"}) {
        const QString out = normaliseReadingDate(QString::fromLatin1(in));
        EXPECT_FALSE(isValidDate(out)) << in << " -> " << out.toStdString();
    }
}

TEST(VariStack, PopsInReverseOrder)
{
    VariStack stack;
    EXPECT_TRUE(stack.isEmpty());
    stack.push(1);
    stack.push(2);
    stack.push(3);
    EXPECT_EQ(stack.pop(), QVariant(3));
    stack.push(4); // pushing after a pop overwrites, it does not resurrect the popped item
    EXPECT_EQ(stack.pop(), QVariant(4));
    EXPECT_EQ(stack.pop(), QVariant(2));
    EXPECT_EQ(stack.pop(), QVariant(1));
    EXPECT_TRUE(stack.isEmpty());
}

TEST(VariStack, PopOnEmptyGivesEmptyTextAndChangesNothing)
{
    VariStack stack;
    const QVariant v = stack.pop();
    EXPECT_EQ(v.typeId(), QMetaType::QString);
    EXPECT_TRUE(v.toString().isEmpty());
    EXPECT_TRUE(stack.isEmpty());
    stack.push(7);
    EXPECT_EQ(stack.pop(), QVariant(7));
}

TEST(VariStack, IsMatchSeesOnlyItemsStillOnTheStack)
{
    VariStack stack;
    EXPECT_FALSE(stack.isMatch(1));
    stack.push(1);
    stack.push(QStringLiteral("abc"));
    stack.push(3);
    EXPECT_TRUE(stack.isMatch(1));
    EXPECT_TRUE(stack.isMatch(3));
    EXPECT_TRUE(stack.isMatch(QStringLiteral("abc")));
    EXPECT_FALSE(stack.isMatch(2));
    EXPECT_FALSE(stack.isMatch(QStringLiteral("ab")));
    // Numbers compare by value, whatever width they were pushed with.
    EXPECT_TRUE(stack.isMatch(qint16(3)));
    EXPECT_TRUE(stack.isMatch(3.0));

    stack.pop();
    EXPECT_FALSE(stack.isMatch(3));
    stack.clean();
    EXPECT_TRUE(stack.isEmpty());
    EXPECT_FALSE(stack.isMatch(1));
}

LoggerRecord patrolRecord(int local)
{
    LoggerRecord r;
    r.serial = 2000000 + local;
    r.comment1 = QStringLiteral("patrol %1").arg(local);
    return r;
}

TEST_F(History, UnmatchedLoggersAreAppendedLastPushedFirst)
{
    VariStack unmatched;
    for (int local : {4, 9, 6})
        unmatched.push(local);
    QList<int> asked;
    const bool complete = appendUnmatchedLoggers(table, unmatched, [&](int local) {
        asked.append(local);
        return patrolRecord(local);
    });

    EXPECT_TRUE(complete);
    EXPECT_TRUE(unmatched.isEmpty());
    EXPECT_EQ(asked, (QList<int>{6, 9, 4}));
    ASSERT_EQ(table.surveyCount, 5);
    EXPECT_EQ(table.slot[3], patrolRecord(6));
    EXPECT_EQ(table.slot[4], patrolRecord(9));
    EXPECT_EQ(table.slot[5], patrolRecord(4));
    EXPECT_EQ(table.slot[0], patrolRecord(4)); // records pass through the working slot
    EXPECT_EQ(table.slot[1].serial, 1234567);
}

TEST_F(History, UnmatchedLoggersStopAtTheTableCapacity)
{
    table.surveyCount = SurveyTable::Capacity - 1;
    VariStack unmatched;
    for (int local : {1, 2, 3})
        unmatched.push(local);
    const bool complete = appendUnmatchedLoggers(table, unmatched, patrolRecord);

    EXPECT_FALSE(complete);
    EXPECT_TRUE(unmatched.isEmpty()); // nothing is left over for a later merge
    EXPECT_EQ(table.surveyCount, SurveyTable::Capacity);
    EXPECT_EQ(table.slot[SurveyTable::Capacity], patrolRecord(3));
    EXPECT_EQ(table.slot.size(), std::size_t(SurveyTable::Capacity + 1));
}

TEST_F(History, ClearEmptiesEverySlotButTheWorkingOne)
{
    table.slot[0].serial = 42;
    table.slot[SurveyTable::TransferSlot].serial = SurveyTable::NoSerial;
    table.slot[SurveyTable::TransferSlot].userComments = QStringLiteral("x");
    const LoggerRecord working = table.slot[0];

    clearSurveyTable(table);

    EXPECT_EQ(table.slot[0], working);
    EXPECT_EQ(table.surveyCount, 2);
    for (int i : {1, 2, 3500, SurveyTable::Capacity})
        EXPECT_EQ(table.slot[i], LoggerRecord()) << "slot " << i;
    EXPECT_EQ(table.slot[SurveyTable::TransferSlot].serial, 0);
}

TEST(BackupName, FirstFreeNumberWithAtLeastThreeDigits)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("north.pdb"));
    auto touch = [](const QString &p) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };

    EXPECT_EQ(nextBackupName(path), path + QStringLiteral(".000"));

    touch(path + QStringLiteral(".000"));
    touch(path + QStringLiteral(".001"));
    EXPECT_EQ(nextBackupName(path), path + QStringLiteral(".002"));

    // A gap left by a deleted backup is used again.
    touch(path + QStringLiteral(".003"));
    EXPECT_EQ(nextBackupName(path), path + QStringLiteral(".002"));

    // Backups of another survey in the same folder do not count.
    touch(dir.filePath(QStringLiteral("south.pdb.002")));
    EXPECT_EQ(nextBackupName(path), path + QStringLiteral(".002"));
}

TEST(BackupName, FourDigitsFromOneThousand)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("north.pdb"));
    for (int i = 0; i < 1000; ++i) {
        QFile f(path + QStringLiteral(".%1").arg(i, 3, 10, QLatin1Char('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << i;
    }
    EXPECT_EQ(nextBackupName(path), path + QStringLiteral(".1000"));
}

} // namespace
