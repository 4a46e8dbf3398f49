#pragma once

#include <QString>

class AppContext;

// The report of serials held more than once in the survey table, by first occurrence with
// the number of extra occurrences; the empty string when every serial is unique. Progress
// goes to the status bar.
QString findDuplicateSerials(AppContext &ctx);
