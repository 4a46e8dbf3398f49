/*
 * Text helpers for file names, fixed-width padding and language-text line breaks.
 */
#include "core/TextUtils.h"

QString textAfterLast(const QString &text, const QString &separator)
{
    if (text.isEmpty() || separator.isEmpty())
        return text;
    const qsizetype at = text.lastIndexOf(separator);
    if (at < 0)
        return text;
    return text.mid(at + separator.size());
}

QString fileTitle(const QString &path)
{
    if (path.isEmpty())
        return QString();
    // Cutting at ":" first drops a drive letter, so "C:name.txt" gives "name.txt" even with no
    // folder separator.
    QString t = textAfterLast(path, QStringLiteral(":"));
    t = textAfterLast(t, QStringLiteral("\\"));
    return textAfterLast(t, QStringLiteral("/"));
}

QString padWithUnderscores(const QString &text)
{
    if (text.size() >= 8)
        return text;
    // "AB12" gets four underscores in front, "____AB12"; text of 8 or more characters is never
    // cut.
    return QString(8 - text.size(), u'_') + text;
}

QString expandLineBreaks(const QString &text)
{
    QString out = text;
    out.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
    return out;
}
