#pragma once

#include <vector>

class AppContext;

// The size of a survey window and the widths and order of its list columns, in twips, as
// the last current survey left them.
struct SurveyLayout
{
    int widthTwips = 0;
    int heightTwips = 0;
    std::vector<int> columnWidths;    // by column
    std::vector<int> columnPositions; // by column: 1-based place in the list
};

// The stored layout; widths that were never stored are shares of the list's width, which
// is the window's less its 10-twip margins.
SurveyLayout loadSurveyLayout(AppContext &ctx);
void saveSurveyLayout(AppContext &ctx, const SurveyLayout &layout);

// The column for each place of the list (0-based), from the stored 1-based places by
// column; the default order when the stored places do not name every place exactly once.
std::vector<int> columnsByPlace(const std::vector<int> &positions);

// The widths the View column commands give: option 1..7 one column, 0 all, -1 auto size
// (only columns already showing). Columns that keep their width are given as -1.
std::vector<int> sizedColumnWidths(int option, bool show, int listWidthTwips,
                                   const std::vector<int> &currentWidths);
