#pragma once

#include <vector>

class AppContext;

// The size of a survey window and the widths and order of its list columns, in twips, as
// the last current survey left them.
struct SurveyLayout
{
    int widthTwips = 0;  // 0: no size of its own (never stored, or not to be written)
    int heightTwips = 0;
    std::vector<int> columnWidths;    // by column; empty: the default layout, fitted to the list
    std::vector<int> columnPositions; // by column: 1-based place in the list
};

// The stored layout. A window whose size was never stored, and columns whose widths were
// never stored, are left to the default layout.
SurveyLayout loadSurveyLayout(AppContext &ctx);
// Writes what the layout holds: no size and no widths leave the stored ones alone.
void saveSurveyLayout(AppContext &ctx, const SurveyLayout &layout);

// The column for each place of the list (0-based), from the stored 1-based places by
// column; the default order when the stored places do not name every place exactly once.
std::vector<int> columnsByPlace(const std::vector<int> &positions);

// What a View column command does to each column: option 1..7 one column, 0 all, -1 auto
// size (the columns already showing, and status, level and spread).
enum class ColumnChange { Keep, Hide, Fit };
std::vector<ColumnChange> columnChanges(int option, bool show, const std::vector<bool> &shown);

// The columns whose text is free (comments, additional information): they share the room
// the others leave. Every other column shows values of a fixed form and is as wide as they are.
bool isSharedColumn(int column);

// A column's part in fitting the list: its width as it stands (Kept), or the least width that
// shows its content and title (Content, Shared).
struct ColumnSpace
{
    enum Kind { Hidden, Kept, Content, Shared } kind;
    int width;
};
// The widths of the Content and Shared columns (the others are given as -1): Content
// columns as much as they need; Shared columns divide what is left of the available width
// equally, none below what it needs (the list then scrolls).
std::vector<int> fitColumnWidths(const std::vector<ColumnSpace> &columns, int available);
