#pragma once

#include <QString>
#include <optional>

class AppContext;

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
