/*
 * Provides the small steps of merging field readings into a survey table, each working on records
 * by their slot. Slot 0 serves as scratch space when unmatched patrol records are appended, so
 * anything held there is overwritten. The other steps reshape received times and reading dates,
 * test whether comment 2 holds a position, and find a free backup name.
 */
#include "data/ReadingHistory.h"

#include "core/SurveyTable.h"
#include "core/VariStack.h"

#include <QFileInfo>

bool sameLatestReading(const SurveyTable &table, int a, int b)
{
    return table.slot[a].reading(1) == table.slot[b].reading(1);
}

namespace {

// Only a comment 2 shaped like "51.50123/-0.12345" is a position from the field.
bool looksLikePosition(const QString &text)
{
    if (text.size() <= 8)
        return false;
    // For "51.50123/-0.12345" the dot gives 3, and the search from index 8 finds the slash there,
    // giving 9, so the text counts as a position.
    const int dot = int(text.indexOf(u'.')) + 1;      // 1-based, 0 when missing
    const int slash = int(text.indexOf(u'/', dot + 5)) + 1; // first "/" at or after dot + 6
    return slash == 7 || slash == 9 || slash == 10 || slash == 11;
}

} // namespace

void addLatestReading(SurveyTable &table, int destination, int source)
{
    LoggerRecord &dst = table.slot[destination];
    const LoggerRecord &src = table.slot[source];
    dst.pushReading(src.reading(1));
    dst.received = formatReceivedTime(src.received);
    if (looksLikePosition(src.comment2))
        dst.comment2 = src.comment2;
}

QString formatReceivedTime(const QString &text)
{
    if (text.isEmpty() || text.size() >= 7)
        return text;
    // "123456" becomes "12:34:56"; a time already formatted is 8 characters long and passes
    // through unchanged.
    return text.left(2) + u':' + text.right(4).left(2) + u':' + text.right(2);
}

QString normaliseReadingDate(const QString &text)
{
    if (text.isEmpty() || text.indexOf(u'/') == 4)
        return text;
    const qsizetype n = text.size();
    if (n < 8)
        return text; // too short to rearrange; it fails the date check as it is
    // "25/12/2023" (n = 10) becomes "2023" + "/12/" + "25", that is "2023/12/25".
    return text.right(n - 6) + u'/' + text.mid(n - 7, 2) + u'/' + text.left(n - 8);
}

bool appendUnmatchedLoggers(SurveyTable &table, VariStack &unmatched,
                            const std::function<LoggerRecord(int)> &localRecord)
{
    bool complete = true;
    while (!unmatched.isEmpty()) {
        const int local = unmatched.pop().toInt();
        if (table.surveyCount >= SurveyTable::Capacity) {
            // The number just popped is not appended, and neither are any numbers still on the
            // stack.
            complete = false;
            break;
        }
        table.slot[0] = localRecord(local);
        ++table.surveyCount;
        table.slot[table.surveyCount] = table.slot[0];
    }
    unmatched.clean();
    return complete;
}

void clearSurveyTable(SurveyTable &table)
{
    table.slot.clear();
}

QString nextBackupName(const QString &path)
{
    for (int i = 0;; ++i) {
        // For "survey.csv" this tries survey.csv.000, then .001, and so on.
        const QString candidate = path + u'.' + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}
