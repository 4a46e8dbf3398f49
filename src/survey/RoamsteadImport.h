#pragma once

#include <QString>

class AppContext;

// The text export of the older communications program, one logger per line, and the
// command that runs that program and imports what it exported into the current survey.

// Every character other than a digit, a letter A-Z/a-z or one of , - . / becomes a blank.
QString cleanImportText(const QString &text);
// A day-first date dd/mm/yyyy becomes yyyy/mm/dd; anything that is then no valid date
// gives the blank date.
QString convertImportDate(const QString &text);
// The folder the older program exports into (the RoamsteadPath setting; beside the
// program's data where that setting still names the Windows default on another system).
QString roamsteadFolder(const AppContext &ctx);

void importRoamsteadFile(AppContext &ctx);
