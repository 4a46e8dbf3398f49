#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <array>
#include <functional>

// Where everything of the noise histogram stands, in twips of the window's inside. The plot
// area runs from (1000, 1000) to (8500, 5000); 2048 counts stand for 100 %, and the top grid
// line for 1.25 times the largest bar.
namespace CowlGraphLayout {

constexpr int PlotLeft = 1000;
constexpr int PlotTop = 1000;
constexpr int PlotWidth = 7500;
constexpr int PlotHeight = 4000;
constexpr int PlotBottom = PlotTop + PlotHeight;
constexpr int PlotRight = PlotLeft + PlotWidth;
constexpr int CellPitch = 400; // between the daily cells of neighbouring days

struct Line
{
    double x1, y1, x2, y2;
};

struct Label
{
    QString text;
    double left, top;
};

struct Bar
{
    double left, top, width, height;
};

struct Layout
{
    qint32 maximum = 0;
    QList<Line> horizontal; // 11, bottom first
    QList<Label> yLabels;   // 11, beside the horizontal lines
    QList<Line> vertical;   // 11, left first
    QList<Label> xLabels;   // 11, under the vertical lines
    QList<Bar> bars;        // 100, one per dB
};

// textSize gives a label's width and height in twips, for placing the y labels by their
// right edge and middle.
Layout layout(const std::array<qint32, 100> &counts, const std::function<QSizeF(const QString &)> &textSize);

// The y label of grid line i (0-10) over the largest count: a whole percentage and " % ".
QString yLabelText(qint32 maximum, int i);

} // namespace CowlGraphLayout
