#pragma once

#include <QString>
#include <optional>

class AppContext;
class SurveyDocument;

// Reads a survey for showing: reports a failed read, and asks before a survey with
// duplicate serials is opened (then shows their report in a log window). True when the
// caller may go on and show the survey from the survey table.
bool loadSurveyFile(AppContext &ctx, const QString &path);

// What a survey window opened from a file starts with.
struct OpenedSurvey
{
    QString caption; // the full path
    QString dmaName; // the file name
};

// The file side of opening a survey: loads it and names the window that is to show it.
std::optional<OpenedSurvey> openSurveyFile(AppContext &ctx, const QString &path);

// Every road into a survey window goes through here: files opened by the user, the command
// line, the hub search, merges and the field exchange.

// Opens a survey file in a new survey window; none when it could not be read or the user
// declined it.
SurveyDocument *openSurvey(AppContext &ctx, const QString &path);

// A new survey window with the state every road into a window gives it, not yet shown.
SurveyDocument *newSurveyWindow(AppContext &ctx, const QString &caption, const QString &dmaName,
                                bool askForSave, bool neverBeenSaved);

// The file chooser's filter for survey files.
QString surveyFileFilter(AppContext &ctx);
