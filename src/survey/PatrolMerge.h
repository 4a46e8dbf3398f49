#pragma once

#include <QString>

class AppContext;
class SurveyDocument;

// Bringing the newest readings of a patrol (the readings just collected in the field) into
// a stored survey: by serial into a chosen file, or by location into the current survey.

enum class MergeResult {
    Merged,         // the file was backed up and rewritten
    NothingToMerge, // every latest reading was there already and no logger was missing
    Refused,        // own file, read-only destination, names declined, file unreadable,
                    // a survey to rewrite that has never been saved
    TooManyLoggers, // the merged survey would not fit; nothing written
    BackupFailed,   // the backup copy could not be made; nothing written
    WriteFailed,    // the rewrite failed; the file is as it was
};

struct MergeOutcome
{
    MergeResult result = MergeResult::Refused;
    QString report;     // the merge report, as shown in its log window
    QString backupName; // where the previous file was copied, when it was
};

// Adds the newest reading of every logger of the patrol window to the matching logger (by
// serial) of the destination file, appends the loggers the destination lacks, and rewrites
// the file after a backup. The caller opens the destination afterwards.
MergeOutcome mergePatrolIntoFile(AppContext &ctx, SurveyDocument &patrol, const QString &destination);

// Adds the newest reading of every logger of the patrol file to the logger of the survey
// window with the same location text, and rewrites the window's file after a backup. The
// caller closes and reopens the window afterwards. A window that has never been saved has
// no file to rewrite and is refused before anything is read or written.
MergeOutcome mergeFileByCoordinate(AppContext &ctx, SurveyDocument &survey, const QString &patrolPath);

// Location texts as the merge compares them: a number is written with at least 20 digits,
// so "0123" and "123" are the same place; any other text stays as it is.
QString mergeLocationKey(const QString &location);

// The File menu's two merge commands: choose the file, merge, then show the result.
void mergePatrolCommand(AppContext &ctx);
void mergeByCoordinateCommand(AppContext &ctx);
