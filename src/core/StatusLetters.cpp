/*
 * Turns a reading's status into display text, and a level and spread into a leak letter.
 */
#include "core/StatusLetters.h"

#include "core/AppContext.h"

QString statusLetterText(AppContext &ctx, const QString &status)
{
    const QString t = status.trimmed();
    if (t.isEmpty())
        return QString();
    switch (t.at(0).toUpper().unicode()) {
    case u'W':
        return ctx.langText(WarningText);
    case u'L':
        return ctx.langText(LeakText);
    case u'N':
        return ctx.langText(NoLeakText);
    default:
        return QString();
    }
}

QString leakStatusLetter(const QString &status, qint16 level, qint16 spread)
{
    Q_UNUSED(status);
    // The subtraction wraps in 16 bits: level 40, spread 20 gives 20, so L; level 10, spread 20
    // gives -10, so N.
    const qint16 difference = qint16(quint16(level) - quint16(spread));
    return difference > 15 ? QStringLiteral("L") : QStringLiteral("N");
}
