// Field checks applied to user input, and the number reading they rest on.
#include "core/SurveyTable.h"
#include "data/FieldChecks.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

struct SerialCase
{
    qint32 serial;
    bool valid;
};

TEST(FieldChecks, SerialMustBeginWithAMonthNumber)
{
    // The first two of the eight digits are a production month 01..12.
    const SerialCase cases[] = {
        {-1, false},
        {0, false},
        {999999, false},   // 00999999
        {1000000, true},   // 01000000, the smallest
        {5123456, true},
        {12999999, true},  // the largest
        {13000000, false},
        {16777215, false}, // the largest 24-bit number, but month 16
        {16777216, false},
        {99999999, false}, // the "no serial yet" marker
    };
    for (const auto &c : cases)
        EXPECT_EQ(isValidSerial(c.serial), c.valid) << c.serial;
}

TEST(FieldChecks, SerialIsShownWithEightDigits)
{
    EXPECT_EQ(formatSerial(1000000), QStringLiteral("01000000"));
    EXPECT_EQ(formatSerial(5), QStringLiteral("00000005"));
    EXPECT_EQ(formatSerial(0), QStringLiteral("00000000"));
    EXPECT_EQ(formatSerial(SurveyTable::NoSerial), QStringLiteral("99999999"));
}

struct TextCase
{
    const char *text;
    bool valid;
};

TEST(FieldChecks, LevelIsAWholeNumberUpTo99)
{
    const TextCase cases[] = {
        {"", true},
        {"5", true},
        {" 5", true},
        {"5 ", true},
        {"0", true},
        {"00", true},
        {"99", true},
        {"9 9", true}, // blanks inside are skipped: 99
        {"  ", true},  // only blanks: value 0
        {"100", false},
        {"-1", false},
        {"+5", false},
        {"1.5", false},
        {"5a", false},
        {"a", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isValidLevel(QString::fromLatin1(c.text)), c.valid) << '"' << c.text << '"';
}

TEST(FieldChecks, DateIsYearMonthDayFrom1970)
{
    const TextCase cases[] = {
        {"", true},
        {"2012/12/31", true},
        {"1970/01/01", true},
        {"2012/02/31", true},  // the day is not held against the month
        {"1969/12/31", false},
        {"2012/1/05", false},  // one-digit month puts the second slash in the wrong place
        {"2012/13/01", false},
        {"2012/00/10", false},
        {"2012/12/00", false},
        {"2012/12/32", false},
        {"2012/12/3", false},  // too short
        {"2012/12/310", false},
        {"31/12/2012", false}, // day-first, as the field sends it
        {"2012-12-31", false},
        {"    /  /  ", false}, // the blank form of the date box
    };
    for (const auto &c : cases)
        EXPECT_EQ(isValidDate(QString::fromLatin1(c.text)), c.valid) << '"' << c.text << '"';
}

TEST(FieldChecks, TimeIsHoursMinutesSeconds)
{
    const TextCase cases[] = {
        {"", true},
        {"00:00:00", true},
        {"24:59:59", true}, // hour 24 is let through
        {"25:00:00", false},
        {"12:60:00", false},
        {"12:00:60", false},
        {"1:00:00", false},
        {"12:0:00", false},
        {"12:00:0", false},
        {"12:00:000", false},
        {"12-00-00", false},
        {"120000", false}, // the receiver's packed form has to be formatted first
    };
    for (const auto &c : cases)
        EXPECT_EQ(isValidTime(QString::fromLatin1(c.text)), c.valid) << '"' << c.text << '"';
}

struct NumberCase
{
    const char *text;
    double value;
};

TEST(FieldChecks, LeadingNumberReadsUpToTheFirstNonNumber)
{
    const NumberCase cases[] = {
        {"", 0},
        {"abc", 0},
        {"12abc", 12},
        {" 1 2 ", 12}, // blanks anywhere are skipped
        {"\t4", 4},
        {"-3.5", -3.5},
        {"+7", 7},
        {".5", 0.5},
        {"1.2.3", 1.2},
        {"3-4", 3},  // a sign after the digits ends the number
        {"-", 0},
        {"--5", 0},
        {"2012/12/31", 2012},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
}

TEST(FieldChecks, LeadingIntegerRoundsHalvesToEven)
{
    const std::string nines(400, '9'); // more digits than a double holds
    const struct
    {
        const char *text;
        qint64 value;
    } cases[] = {
        {"7", 7}, {"7.4", 7}, {"7.6", 8}, {"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"x", 0},
        {"12345678901", 12345678901LL},
        // Past 64 bits a number is held at the limit rather than converted undefined.
        {"9223372036854775808", std::numeric_limits<qint64>::max()},
        {"-99999999999999999999999", std::numeric_limits<qint64>::min()},
        {nines.c_str(), std::numeric_limits<qint64>::max()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(leadingInteger(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
}

TEST(FieldChecks, HugeTypedNumbersAreSimplyInvalid)
{
    for (const char *text : {"9223372036854775808", "18446744073709551616", "-9223372036854775809"}) {
        EXPECT_EQ(typedNumber(QString::fromLatin1(text)), 0) << text;
        EXPECT_EQ(serialFromText(QString::fromLatin1(text)), 0) << text;
        EXPECT_FALSE(isValidSerial(serialFromText(QString::fromLatin1(text)))) << text;
    }
}

} // namespace
