/*
 * Turns a logger's stored history into text: one daily cell's status letter, and the histogram
 * counts as an export file.
 */
#include "link/CowlHistory.h"

#include "core/AppContext.h"

namespace CowlHistory {

QString statusText(AppContext &ctx, quint8 level, quint8 spread)
{
    QString text = ctx.langText(level & 0x80 ? 185 : 186);
    if (spread & 0x80)
        text += QLatin1Char('*');
    return text;
}

QByteArray exportCsv(const std::array<qint32, 100> &counts)
{
    QByteArray out;
    // Bin i gives one line; counts[3] = 7 gives 3,7 then CR LF.
    for (int i = 0; i < 100; ++i)
        out += QByteArray::number(i) + ',' + QByteArray::number(counts[i]) + "\r\n";
    return out;
}

} // namespace CowlHistory
