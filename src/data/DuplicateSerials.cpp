#include "data/DuplicateSerials.h"

#include "core/AppContext.h"
#include "data/FieldChecks.h"

#include <QHash>

QString findDuplicateSerials(AppContext &ctx)
{
    const SurveyTable &table = ctx.table;
    const int n = table.surveyCount;
    ctx.setStatusText(ctx.langText(187));

    // One pass counts every serial, a second lists the repeated ones in the order of their
    // first occurrence: the same report as comparing every pair, in linear time.
    QHash<qint32, int> occurrences;
    occurrences.reserve(n);
    for (int i = 1; i <= n; ++i)
        ++occurrences[table.slot[i].serial];

    const QString progress = ctx.langText(188);
    QString rows;
    int duplicates = 0;
    for (int i = 1; i <= n; ++i) {
        auto it = occurrences.find(table.slot[i].serial);
        if (it.value() > 1) {
            ++duplicates;
            rows += QString::number(duplicates) + u'\t' + formatSerial(it.key()) + u'\t'
                  + QString::number(it.value() - 1) + u'\n';
            it.value() = 0; // listed
        }
        if (i % 1000 == 0 || i == n)
            ctx.setStatusText(progress + QString::number(i));
    }

    if (duplicates == 0) {
        ctx.setStatusText(QString::number(n) + ctx.langText(189));
        return QString();
    }
    ctx.setStatusText(QString::number(duplicates) + ctx.langText(193));
    return ctx.langText(190) + u'\t' + ctx.langText(191) + u'\t' + ctx.langText(192) + u'\n' + rows;
}
