/*
 * Checks the duplicate serial report over the survey table. A helper fills the table's slots, and
 * the test compares the report text and the last status line with the language texts they are
 * built from.
 */
#include "TestContext.h"

#include "core/SurveyTable.h"
#include "data/DuplicateSerials.h"

#include <gtest/gtest.h>

namespace {

// Fills slots from index 1 onward and sets the survey count to match.
void setSerials(AppContext &ctx, const QList<qint32> &serials)
{
    for (int i = 0; i < serials.size(); ++i)
        ctx.table.slot[i + 1].serial = serials[i];
    ctx.table.surveyCount = int(serials.size());
}

} // namespace

TEST(FindDuplicateSerials, ReportsRepeatsByFirstOccurrenceWithExtraCount)
{
    TestContext tc;
    const QString title = tc.ctx->langText(190) + "\t" + tc.ctx->langText(191) + "\t" + tc.ctx->langText(192) + "\n";
    const struct { QList<qint32> serials; QString rows; } cases[] = {
        {{5, 7, 5, 5, 7}, "1\t00000005\t2\n2\t00000007\t1\n"},
        {{5, 7, 7, 5}, "1\t00000005\t1\n2\t00000007\t1\n"},
        {{1234567, 7654321, 1234567}, "1\t01234567\t1\n"},
    };
    for (const auto &c : cases) {
        setSerials(*tc.ctx, c.serials);
        // Each row gives the row number, the serial in eight digits and the number of extra
        // copies: in {5,7,5,5,7}, 5 occurs three times and so shows 2.
        EXPECT_EQ(findDuplicateSerials(*tc.ctx), title + c.rows);
    }
    EXPECT_TRUE(tc.statusTexts.last().endsWith(tc.ctx->langText(193)));

    setSerials(*tc.ctx, {1, 2, 3});
    // With no repeats the report is empty and the status line gives the count of serials checked,
    // here 3.
    EXPECT_EQ(findDuplicateSerials(*tc.ctx), "");
    EXPECT_EQ(tc.statusTexts.last(), "3" + tc.ctx->langText(189));
}
