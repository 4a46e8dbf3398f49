/*
 * Reads and writes the survey window's size and its columns' widths and places in the settings
 * store, and works out which columns the View menu shows and how wide they get. Each column's keys
 * are its settings name plus _ColWidth or _ColPosition, so the order of columnKeyName's names
 * fixes which stored value belongs to which column. Stored positions are 1-based places;
 * columnsByPlace turns them into the column at each place, and fitColumnWidths divides the
 * window's free width among the columns marked to share it.
 */
#include "survey/SurveyLayout.h"

#include "core/AppContext.h"
#include "survey/SurveyDocument.h"

#include <algorithm>

namespace {

constexpr int defaultWindowWidth = 9450;

QString widthKey(int column) { return columnKeyName(column) + QLatin1String("_ColWidth"); }
QString positionKey(int column) { return columnKeyName(column) + QLatin1String("_ColPosition"); }

} // namespace

SurveyLayout loadSurveyLayout(AppContext &ctx)
{
    SurveyLayout layout;
    const QString section = QLatin1String(SettingsStore::settingsSection);
    // Without a stored width neither size is read, and the layout keeps its own defaults.
    if (ctx.store.contains(section, QStringLiteral("DMAForm_Width"))) {
        layout.widthTwips = ctx.store.readInt(QStringLiteral("DMAForm_Width"), defaultWindowWidth);
        // The height defaults to 66% of the width read: a width of 9450 gives 6237 twips.
        layout.heightTwips = ctx.store.readInt(QStringLiteral("DMAForm_Height"), int(layout.widthTwips * 0.66));
    }
    // Widths are read only when column 0's width was stored; otherwise columnWidths stays empty.
    // Positions are always filled, defaulting to 1..11 in column order.
    const bool widthsStored = ctx.store.contains(section, widthKey(0));
    for (int c = 0; c < SurveyDocument::ColumnCount; ++c) {
        if (widthsStored)
            layout.columnWidths.push_back(ctx.store.readInt(widthKey(c), 0));
        layout.columnPositions.push_back(ctx.store.readInt(positionKey(c), c + 1));
    }
    return layout;
}

void saveSurveyLayout(AppContext &ctx, const SurveyLayout &layout)
{
    // A width of 0 or less writes neither size; widths and positions are written only for the
    // columns their vectors cover.
    if (layout.widthTwips > 0) {
        ctx.store.writeInt(QStringLiteral("DMAForm_Width"), layout.widthTwips);
        ctx.store.writeInt(QStringLiteral("DMAForm_Height"), layout.heightTwips);
    }
    for (int c = 0; c < SurveyDocument::ColumnCount; ++c) {
        if (size_t(c) < layout.columnWidths.size())
            ctx.store.writeInt(widthKey(c), layout.columnWidths[size_t(c)]);
        if (size_t(c) < layout.columnPositions.size())
            ctx.store.writeInt(positionKey(c), layout.columnPositions[size_t(c)]);
    }
}

// Positions 2, 1, 3, ... give columns 1, 0, 2, ...; a wrong count, a place outside 1..11 or a
// place used twice gives back the plain order 0..10 instead.
std::vector<int> columnsByPlace(const std::vector<int> &positions)
{
    const int n = SurveyDocument::ColumnCount;
    std::vector<int> columns(size_t(n), -1);
    bool valid = positions.size() == size_t(n);
    for (int c = 0; valid && c < n; ++c) {
        const int place = positions[size_t(c)] - 1;
        valid = place >= 0 && place < n && columns[size_t(place)] < 0;
        if (valid)
            columns[size_t(place)] = c;
    }
    if (!valid) {
        for (int c = 0; c < n; ++c)
            columns[size_t(c)] = c;
    }
    return columns;
}

std::vector<ColumnChange> columnChanges(int option, bool show, const std::vector<bool> &shown)
{
    // The View menu names the columns from serial to date (1..7); status, level and spread
    // are always shown; the additional information is left as it is, unless all are shown.
    constexpr int namedColumns = 7;
    // Keep is the default, so any option outside -1..7 changes nothing.
    std::vector<ColumnChange> changes(SurveyDocument::ColumnCount, ColumnChange::Keep);
    // A shown vector shorter than the columns counts the missing ones as hidden.
    auto isShown = [&](int c) { return size_t(c) < shown.size() && shown[size_t(c)]; };
    if (option >= 1 && option <= namedColumns) {
        changes[size_t(option - 1)] = show ? ColumnChange::Fit : ColumnChange::Hide;
    } else if (option == 0 && !show) {
        for (int c = 0; c < namedColumns; ++c)
            changes[size_t(c)] = ColumnChange::Hide;
    } else if (option == 0) {
        std::fill(changes.begin(), changes.end(), ColumnChange::Fit);
    } else if (option == -1) {
        for (int c = 0; c < SurveyDocument::ColumnCount; ++c) {
            const bool alwaysShown = c >= SurveyDocument::StatusColumn && c <= SurveyDocument::SpreadColumn;
            if (alwaysShown || isShown(c))
                changes[size_t(c)] = ColumnChange::Fit;
        }
    }
    return changes;
}

bool isSharedColumn(int column)
{
    return column == SurveyDocument::Comment1Column || column == SurveyDocument::Comment2Column
        || column == SurveyDocument::UserCommentsColumn;
}

std::vector<int> fitColumnWidths(const std::vector<ColumnSpace> &columns, int available)
{
    // Columns of any kind but Content or Shared end at -1; Kept and Content widths are first taken
    // off the available space.
    std::vector<int> widths(columns.size(), -1);
    int left = available;
    for (size_t i = 0; i < columns.size(); ++i) {
        const ColumnSpace &c = columns[i];
        if (c.kind == ColumnSpace::Kept || c.kind == ColumnSpace::Content)
            left -= c.width;
        if (c.kind == ColumnSpace::Content)
            widths[i] = c.width;
    }
    // A sharing column that needs more than an equal share takes what it needs, and the
    // others share what remains, until every share is enough for its column.
    std::vector<size_t> sharing;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].kind == ColumnSpace::Shared)
            sharing.push_back(i);
    }
    bool settled = false;
    while (!sharing.empty() && !settled) {
        settled = true;
        // Negative space counts as none, so every sharing column wider than 0 then takes its own
        // width. With 300 left and widths 200, 50 and 40, the share is 100, so the first takes
        // 200; the next share of 50 fits both others.
        const int share = std::max(0, left) / int(sharing.size());
        for (auto it = sharing.begin(); it != sharing.end();) {
            if (columns[*it].width > share) {
                widths[*it] = columns[*it].width;
                left -= columns[*it].width;
                it = sharing.erase(it);
                settled = false;
            } else {
                ++it;
            }
        }
    }
    if (!sharing.empty()) {
        // With 101 left over two columns, the first gets 51 and the second 50.
        const int share = left / int(sharing.size());
        int extra = left % int(sharing.size()); // a pixel more for the first few, so they fill it
        for (size_t i : sharing) {
            widths[i] = share + (extra > 0 ? 1 : 0);
            extra = std::max(0, extra - 1);
        }
    }
    return widths;
}
