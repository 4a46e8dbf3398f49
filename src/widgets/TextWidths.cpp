/*
 * Measures a text of fixed form by counting each "0" as the font's widest digit, so any digits
 * fit.
 */
#include "widgets/TextWidths.h"

#include <QFontMetrics>

#include <algorithm>

int patternWidth(const QFontMetrics &metrics, const QString &pattern)
{
    int digit = 0;
    for (char d = '0'; d <= '9'; ++d)
        digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(d)));
    int width = 0;
    for (const QChar c : pattern)
        width += c == u'0' ? digit : metrics.horizontalAdvance(c);
    return width;
}
