#pragma once

#include <QString>
#include <functional>

struct LoggerRecord;
struct SurveyTable;
class VariStack;

// The small operations a merge of field readings into a stored survey is made of.
// Records are passed by their slot in the survey table.

bool sameLatestReading(const SurveyTable &table, int a, int b);
// Puts the newest reading of source in front of the history of destination (its oldest
// reading falls off), takes over the received time and, when it has the shape of a
// latitude/longitude text, the position in comment 2.
void addLatestReading(SurveyTable &table, int destination, int source);
// Six digits hhmmss (any text shorter than 7 characters) become hh:mm:ss.
QString formatReceivedTime(const QString &text);
// A day-first date dd/mm/yyyy becomes yyyy/mm/dd; a stored-form date stays as it is.
QString normaliseReadingDate(const QString &text);
// Moves the patrol records whose local numbers are on the stack to the end of the table
// (last pushed first) and empties the stack. localRecord delivers a patrol record by its
// local number. Stops at the table's capacity and then returns false.
bool appendUnmatchedLoggers(SurveyTable &table, VariStack &unmatched,
                            const std::function<LoggerRecord(int)> &localRecord);
// Slots 1..7000 become empty records; slot 0 and surveyCount stay.
void clearSurveyTable(SurveyTable &table);
// The first free name of path + "." + a number of at least three digits.
QString nextBackupName(const QString &path);
