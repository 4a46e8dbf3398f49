// Grid reference forms and the coordinate systems that comment 2 can hold.
#include "data/Location.h"

#include "TestContext.h"

#include <gtest/gtest.h>

namespace {

TEST(GridRef, ShownFormDropsTheLettersAndBlanks)
{
    const struct
    {
        const char *stored;
        const char *shown;
    } cases[] = {
        {"__ ____ ____", "________"},
        {"AB 1234 abcd", "1234abcd"},
        {"AA 0001 0002", "00010002"},
        {"12", "______12"}, // short texts are padded on the left
        {"", "________"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shownGridRef(QString::fromLatin1(c.stored)), QString::fromLatin1(c.shown)) << c.stored;
}

TEST(GridRef, StoredFormAlwaysGetsTheLettersAA)
{
    EXPECT_EQ(storedGridRef(QStringLiteral("1234abcd")), QStringLiteral("AA 1234 abcd"));
    EXPECT_EQ(storedGridRef(QStringLiteral("________")), QStringLiteral("AA ____ ____"));
    // An entered reference survives a trip through the file form.
    EXPECT_EQ(shownGridRef(storedGridRef(QStringLiteral("98765432"))), QStringLiteral("98765432"));
}

struct SystemRow
{
    const char *code;
    const char *optionsItem;
    const char *header;
    const char *mask;
    int positions;
    const char *qtMask;
};

// The thirteen coordinate systems as the options list, the list column and the editor show them.
const SystemRow systemRows[] = {
    {"1", "Lat/Long (Hdd.ddddd-Hddd.ddddd)", "Lat/Long", R"(>?##\.#####\-?###\.#####)", 20, R"(>A99\.99999\-A999\.99999)"},
    {"2", "BNG (XX-nnnnn-nnnnn)", "BNG Grid", R"(>??\-#####\-#####)", 14, R"(>AA\-99999\-99999)"},
    {"3", "RD (nnnnnn-nnnnnn)", "RD Grid", R"(>######\-######)", 13, R"(>999999\-999999)"},
    {"4", "KKJ (nnnnnnn-nnnnnnn)", "KKJ Grid", R"(>#######\-#######)", 15, R"(>9999999\-9999999)"},
    {"5", "GK (nnnnnnn-nnnnnnn)", "GK Grid", R"(>#######\-#######)", 15, R"(>9999999\-9999999)"},
    {"6", "ITM (IX-nnnnn-nnnnn)", "ITM Grid", R"(>\I?\-#####\-#####)", 14, R"(>\IA\-99999\-99999)"},
    {"7", "MGRS (Xnn-XX-nnnnn-nnnnn)", "MGRS Grid", R"(>?##\-??\-#####\-#####)", 18, R"(>A99\-AA\-99999\-99999)"},
    {"8", "NZ (Ennnnnnn-Nnnnnnnn)", "NZ Grid", R"(>E#######\-N#######)", 17, R"(>\E9999999\-\N9999999)"},
    {"9", "SG (Onnnnnnn-Nnnnnnnn)", "SG Grid", R"(>O#######\-N#######)", 17, R"(>\O9999999\-\N9999999)"},
    {"10", "SUI (nnnnnn-nnnnnn)", "SUI Grid", R"(>######\-######)", 13, R"(>999999\-999999)"},
    {"11", "T67 (nnnnnn-nnnnnn)", "T67 Grid", R"(>######\-######)", 13, R"(>999999\-999999)"},
    {"12", "UTM (nn-X-nnnnnnn-nnnnnnn)", "UTM Grid", R"(>##\-?\-#######\-#######)", 20, R"(>99\-A\-9999999\-9999999)"},
    {"13", "QNG (nnnnnn-nnnnnn)", "QNG Grid", R"(>######\-######)", 13, R"(>999999\-999999)"},
};

class Address2 : public ::testing::Test
{
protected:
    TestContext tc;
    AppContext &ctx = *tc.ctx;
};

TEST_F(Address2, EachCodeGivesItsHeaderMaskAndLength)
{
    for (const SystemRow &row : systemRows) {
        SCOPED_TRACE(row.code);
        const QString codeText = QString::fromLatin1(row.code);
        const LocationSystem &s = locationSystem(codeText.toInt());
        EXPECT_STREQ(s.optionsItem, row.optionsItem);
        EXPECT_EQ(s.positions, row.positions);

        EXPECT_EQ(address2Header(ctx, codeText), QString::fromLatin1(row.header));

        const Address2BoxSetup box = address2BoxSetup(ctx, codeText);
        EXPECT_EQ(box.mask, QString::fromLatin1(row.mask));
        EXPECT_EQ(box.label, QString::fromLatin1(row.header));
        // The box length is the mask text's length, backslashes and ">" included.
        EXPECT_EQ(box.maxLength, int(qstrlen(row.mask)));
    }
}

TEST_F(Address2, MgrsBoxIsLongerThanItsPositions)
{
    const Address2BoxSetup box = address2BoxSetup(ctx, QStringLiteral("7"));
    EXPECT_EQ(box.maxLength, 22);
    EXPECT_EQ(locationSystem(7).positions, 18);
}

TEST_F(Address2, FreeTextRemovesTheMask)
{
    // Coming back from a coordinate system to free text must clear the old mask, not keep it.
    const QString freeLabel = ctx.langText(FreeTextAddress2Text);
    ASSERT_EQ(freeLabel, QStringLiteral("Address2"));
    EXPECT_EQ(address2Header(ctx, QStringLiteral("0")), freeLabel);

    const Address2BoxSetup box = address2BoxSetup(ctx, QStringLiteral("0"));
    ASSERT_TRUE(box.mask.has_value());
    EXPECT_TRUE(box.mask->isEmpty());
    EXPECT_EQ(box.label, freeLabel);
    EXPECT_EQ(box.maxLength, FreeTextAddress2MaxLength);
    EXPECT_EQ(locationSystem(0).mask, nullptr);
}

TEST_F(Address2, UnknownCodeLeavesHeaderMaskAndLabel)
{
    // The store holds the code as text; only the exact texts "0".."13" name a system.
    for (const char *code : {"14", "-1", "", "abc", "03", " 3", "3 ", "3.0", "+3"}) {
        SCOPED_TRACE(code);
        const QString codeText = QString::fromLatin1(code);
        EXPECT_FALSE(locationCode(codeText).has_value());
        EXPECT_FALSE(address2Header(ctx, codeText).has_value());
        const Address2BoxSetup box = address2BoxSetup(ctx, codeText);
        EXPECT_FALSE(box.mask.has_value());
        EXPECT_FALSE(box.label.has_value());
        EXPECT_EQ(box.maxLength, -1);
    }
}

TEST(QtInputMask, TranslatesEveryMask)
{
    for (const SystemRow &row : systemRows)
        EXPECT_EQ(qtInputMask(QString::fromLatin1(row.mask)), QString::fromLatin1(row.qtMask)) << row.code;
}

TEST(QtInputMask, OnlyMaskCharactersAreLeftUnescaped)
{
    // Letters such as N, E or O mean something else in a Qt mask (N: any alphanumeric), so
    // every fixed character must come out escaped and the positions must stay the same.
    for (const SystemRow &row : systemRows) {
        SCOPED_TRACE(row.code);
        const QString qt = qtInputMask(QString::fromLatin1(row.mask));
        int positions = 0;
        for (qsizetype i = 0; i < qt.size(); ++i) {
            if (qt[i] == u'\\') {
                ASSERT_LT(i + 1, qt.size());
                ++i;
                ++positions;
            } else if (qt[i] == u'A' || qt[i] == u'9') {
                ++positions;
            } else {
                EXPECT_EQ(qt[i], u'>') << "unescaped " << qt[i].toLatin1() << " at " << i;
            }
        }
        EXPECT_EQ(positions, row.positions);
    }
}

TEST(Address2Keys, AcceptsOnlyLocationCharacters)
{
    for (const QChar c : QStringLiteral("09azAZ ,-./\b"))
        EXPECT_TRUE(address2KeyAccepted(c)) << int(c.unicode());
    for (const QChar c : QStringLiteral(":;_+*@#\\\t\r\"'()"))
        EXPECT_FALSE(address2KeyAccepted(c)) << int(c.unicode());
}

} // namespace
