// The layout rules of the survey list: which columns a View command changes, how the
// default layout shares the list's width, and how a stored column order is read.
#include "survey/SurveyDocument.h"
#include "survey/SurveyLayout.h"

#include <gtest/gtest.h>

namespace {

using Kind = ColumnSpace::Kind;

// Each case gives the columns, the width available and the widths expected, where -1 marks a width
// left unset. With 302 shared three ways, each gets 100 and 2 are over, so the first two get 101.
// In the third case the content column takes 662 of 1030, leaving 368. A third of that is under
// 124, so the last column keeps its 124 and the other two split the remaining 244 into 122 each.
TEST(SurveyLayout, FreeTextColumnsShareWhatTheOthersLeave)
{
    const struct
    {
        const char *name;
        std::vector<ColumnSpace> columns;
        int available;
        std::vector<int> widths;
    } cases[] = {
        {"equal shares", {{Kind::Content, 100}, {Kind::Shared, 50}, {Kind::Shared, 50}}, 400, {100, 150, 150}},
        {"the odd pixels go to the first", {{Kind::Shared, 10}, {Kind::Shared, 10}, {Kind::Shared, 10}}, 302,
         {101, 101, 100}},
        {"a column that needs more than a share takes it, the others share the rest",
         {{Kind::Content, 662}, {Kind::Shared, 100}, {Kind::Shared, 100}, {Kind::Shared, 124}}, 1030,
         {662, 122, 122, 124}},
        {"too narrow: every column keeps what it needs and the list scrolls",
         {{Kind::Content, 300}, {Kind::Shared, 90}, {Kind::Shared, 120}}, 400, {300, 90, 120}},
        {"kept and hidden columns are left alone but kept ones take their room",
         {{Kind::Kept, 200}, {Kind::Hidden, 0}, {Kind::Shared, 20}}, 500, {-1, -1, 300}},
        {"nothing shares: the content columns only", {{Kind::Content, 80}, {Kind::Content, 60}}, 900, {80, 60}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fitColumnWidths(c.columns, c.available), c.widths) << c.name;
}

// The grid reference and user comments columns start out not shown. Options 1 and 7 change only
// columns 0 and 6, option 9 changes none, and hiding all leaves the last four columns as they are.
TEST(SurveyLayout, ViewCommandsChangeTheColumnsTheyName)
{
    using C = ColumnChange;
    const C K = C::Keep, H = C::Hide, F = C::Fit;
    std::vector<bool> shown(SurveyDocument::ColumnCount, true);
    shown[SurveyDocument::GridRefColumn] = false;
    shown[SurveyDocument::UserCommentsColumn] = false;
    const struct
    {
        const char *name;
        int option;
        bool show;
        std::vector<C> changes;
    } cases[] = {
        {"show the date", 7, true, {K, K, K, K, K, K, F, K, K, K, K}},
        {"hide the serial", 1, false, {H, K, K, K, K, K, K, K, K, K, K}},
        {"show all", 0, true, {F, F, F, F, F, F, F, F, F, F, F}},
        {"hide all: the first seven", 0, false, {H, H, H, H, H, H, H, K, K, K, K}},
        {"auto size: what shows, and status, level and spread", -1, true, {F, K, F, F, F, F, F, F, F, F, K}},
        {"an option of no column", 9, true, {K, K, K, K, K, K, K, K, K, K, K}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(columnChanges(c.option, c.show, shown), c.changes) << c.name;
}

// The input holds each column's 1-based place, and the result lists the column at each place. In
// "two moved", column 3 is at place 1 and column 2 at place 2, so the result starts 3, 2. A
// repeated place or a short list gives the default order.
TEST(SurveyLayout, StoredPlacesGiveTheColumnOfEachPlace)
{
    const struct
    {
        const char *name;
        std::vector<int> positions; // 1-based place by column
        std::vector<int> byPlace;
    } cases[] = {
        {"default", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"reversed", {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"two moved", {3, 4, 2, 1, 5, 6, 7, 8, 9, 10, 11}, {3, 2, 0, 1, 4, 5, 6, 7, 8, 9, 10}},
        {"a place twice", {1, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"too few", {2, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(columnsByPlace(c.positions), c.byPlace) << c.name;
}

} // namespace
