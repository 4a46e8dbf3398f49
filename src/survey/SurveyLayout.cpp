#include "survey/SurveyLayout.h"

#include "core/AppContext.h"
#include "survey/SurveyDocument.h"

namespace {

constexpr int defaultWindowWidth = 9450;

QString widthKey(int column) { return columnKeyName(column) + QLatin1String("_ColWidth"); }
QString positionKey(int column) { return columnKeyName(column) + QLatin1String("_ColPosition"); }

int defaultColumnWidth(int column, int listWidthTwips)
{
    return int(listWidthTwips * (column == SurveyDocument::SerialColumn ? 0.1 : 0.09));
}

} // namespace

SurveyLayout loadSurveyLayout(AppContext &ctx)
{
    SurveyLayout layout;
    layout.widthTwips = ctx.store.readInt(QStringLiteral("DMAForm_Width"), defaultWindowWidth);
    layout.heightTwips = ctx.store.readInt(QStringLiteral("DMAForm_Height"), int(layout.widthTwips * 0.66));
    const int listWidthTwips = layout.widthTwips - 20;
    for (int c = 0; c < SurveyDocument::ColumnCount; ++c) {
        layout.columnWidths.push_back(ctx.store.readInt(widthKey(c), defaultColumnWidth(c, listWidthTwips)));
        layout.columnPositions.push_back(ctx.store.readInt(positionKey(c), c + 1));
    }
    return layout;
}

void saveSurveyLayout(AppContext &ctx, const SurveyLayout &layout)
{
    ctx.store.writeInt(QStringLiteral("DMAForm_Width"), layout.widthTwips);
    ctx.store.writeInt(QStringLiteral("DMAForm_Height"), layout.heightTwips);
    for (int c = 0; c < SurveyDocument::ColumnCount; ++c) {
        if (size_t(c) < layout.columnWidths.size())
            ctx.store.writeInt(widthKey(c), layout.columnWidths[size_t(c)]);
        if (size_t(c) < layout.columnPositions.size())
            ctx.store.writeInt(positionKey(c), layout.columnPositions[size_t(c)]);
    }
}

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

std::vector<int> sizedColumnWidths(int option, bool show, int listWidthTwips, const std::vector<int> &currentWidths)
{
    // Shares of the list's width for the columns the View commands name, by column.
    static const int divisors[8] = {0, 10, 7, 11, 11, 8, 8, 10};
    std::vector<int> widths(SurveyDocument::ColumnCount, -1);
    auto shown = [&](int column) { return listWidthTwips / divisors[column + 1]; };
    if (option >= 1 && option <= 7) {
        widths[size_t(option - 1)] = show ? shown(option - 1) : 0;
    } else if (option == 0 || option == -1) {
        for (int c = 0; c < 7; ++c) {
            if (option == 0 && !show)
                widths[size_t(c)] = 0;
            else if (option == 0 || (size_t(c) < currentWidths.size() && currentWidths[size_t(c)] > 0))
                widths[size_t(c)] = shown(c);
        }
        if (show || option == -1) {
            widths[SurveyDocument::StatusColumn] = 400;
            widths[SurveyDocument::LevelColumn] = 700;
            widths[SurveyDocument::SpreadColumn] = 700;
        }
    }
    return widths;
}
