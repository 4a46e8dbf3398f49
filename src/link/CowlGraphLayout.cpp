/*
 * Computes the histogram's grid lines, labels and bars in twips from the counts, and leaves the
 * drawing to the window.
 */
#include "link/CowlGraphLayout.h"

#include <algorithm>
#include <cmath>

namespace CowlGraphLayout {

QString yLabelText(qint32 maximum, int i)
{
    // Example: maximum 2048 and i = 10 give 2048 × 1.25 / 20.48 = 125, so "125 % "; i = 4 gives
    // 50.
    const double percent = double(maximum) * 1.25 * i / 10.0 / 20.48;
    return QString::number(qint64(std::round(percent))) + QStringLiteral(" % ");
}

Layout layout(const std::array<qint32, 100> &counts, const std::function<QSizeF(const QString &)> &textSize)
{
    Layout out;
    // Counts are 16-bit on the wire, never negative; a negative one would only turn the scale over.
    for (qint32 c : counts)
        out.maximum = std::max(out.maximum, c);
    for (int i = 0; i <= 10; ++i) {
        const double y = PlotBottom - 400.0 * i;
        out.horizontal.append({900, y, 8600, y});
        const QString yText = yLabelText(out.maximum, i);
        const QSizeF size = textSize(yText);
        out.yLabels.append({yText, 900 - size.width(), y - size.height() / 2});
        const double x = PlotLeft + 750.0 * i;
        out.vertical.append({x, double(PlotTop), x, double(PlotBottom)});
        out.xLabels.append({QString::number(10 * i), x - 50, double(PlotBottom)});
    }
    for (int i = 0; i < 100; ++i) {
        // The largest bar is 4000 / 1.25 = 3200 twips high, four fifths of the plot, so the top
        // line stands for 1.25 times it. All-zero counts give flat bars.
        const double height = out.maximum > 0 ? std::max(0, counts[i]) * 4000.0 / out.maximum / 1.25 : 0.0;
        out.bars.append({PlotLeft + 75.0 * i, PlotBottom - height, 75, height});
    }
    return out;
}

} // namespace CowlGraphLayout
