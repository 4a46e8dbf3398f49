// The catalogue reads only serials; it must agree with the full reader on every file.

#include "TestContext.h"
#include "core/SurveyTable.h"
#include "data/SurveyFile.h"
#include "exchange/CatalogueSearch.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A header in the program's own form: a version line, then a quoted column line.
const QByteArray programHeader = "\"Noctavox Survey File V5.3.0\"\r\n\"Serial\",\"GridRef\",\"Address1\"\r\n";
// A header in another form, with a third line before the data.
const QByteArray receiverHeader = "\"Ambulator V1.0\"\r\n\"Serial , GridRef\",\"x\"\r\n\"Date\"\r\n";

} // namespace

TEST(CatalogueSearch, ReadsTheSameResultAndSerialsAsTheSurveyReader)
{
    // Exactly Capacity rows fill the table; the "one past full" case adds one more row.
    QByteArray full = programHeader;
    for (int i = 0; i < SurveyTable::Capacity; ++i)
        full += QByteArray::number(1000000 + i) + ",\"AA\"\r\n";
    const QList<QPair<const char *, QByteArray>> files = {
        {"plain", programHeader + "1000007,\"AA 1\",\"High St\"\r\n\r\n1000014,\"AA 2\"\n"},
        {"receiver form", receiverHeader + "1000021,\"AA\",\"x\"\r\n"},
        {"no column line", "\"no version here\"\r\n1000028,\"AA\"\r\n"},
        {"quoted and padded", programHeader + "\"01000035\",\"AA\"\r\n  42  ,\"AA\"\r\n"},
        {"longer than eight", programHeader + "123456789,\"AA\"\r\n"},
        {"text and signs", programHeader + "Logger 5,\"AA\"\r\n-17,\"AA\"\r\n,\"AA\"\r\n"},
        {"a quoted first field with commas", programHeader + "\"1,2\",\"AA\"\r\n"},
        {"empty", ""},
        {"header only", programHeader},
        {"header and blank lines", programHeader + "\r\n\r\n"},
        {"full", full},
        {"one past full", full + "99,\"AA\"\r\n"},
    };
    TestContext tc;
    for (const auto &[name, bytes] : files) {
        const QString path = tc.writeFile(QStringLiteral("survey.pdb"), bytes);
        // The count is reset so that each file is read into an empty table.
        tc.ctx->table.surveyCount = 0;
        const int expected = readSurveyFile(*tc.ctx, path);
        std::vector<qint32> serials;
        // The serial-only reader must return the same status as the full reader, including failure
        // statuses.
        EXPECT_EQ(readSurveySerials(path, serials), expected) << name;
        // Serials are compared only after a successful full read, since only then does the table
        // hold the file's rows.
        if (expected != SurveyFileOk)
            continue;
        std::vector<qint32> stored;
        // The full reader's result is slots 1 to surveyCount, in order.
        for (int i = 1; i <= tc.ctx->table.surveyCount; ++i)
            stored.push_back(tc.ctx->table.slot[i].serial);
        EXPECT_EQ(serials, stored) << name;
    }
    std::vector<qint32> serials;
    EXPECT_EQ(readSurveySerials(tc.path(QStringLiteral("missing.pdb")), serials), SurveyFileMissing);
}

TEST(CatalogueSearch, SerialsOnTheCommandLine)
{
    // Accepted values are ASCII digits only, with a value of at most 99999999; leading zeros are
    // allowed beyond eight digits. Nine significant digits, the empty string, spaces, signs,
    // exponents and non-ASCII digits are all rejected.
    const QList<QPair<QString, std::optional<qint32>>> cases = {
        {"0", 0},       {"00000000", 0}, {"99999999", 99999999}, {"000000000042", 42},
        {"100000000", std::nullopt}, {"", std::nullopt}, {" 5", std::nullopt}, {"+5", std::nullopt},
        {"5e3", std::nullopt}, {"٣", std::nullopt},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(parseCatalogueSerial(text), value) << text.toStdString();
}
