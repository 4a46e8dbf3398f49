#pragma once

#include <QtGlobal>

class AppContext;
class QString;

// The Search and Logger menu commands; each acts on the current survey.
void findCommand(AppContext &ctx);
void findNextCommand(AppContext &ctx);
// True when a logger was created, so the caller shows the editor.
bool addLoggerCommand(AppContext &ctx);
void removeLoggerCommand(AppContext &ctx);
void changeSerialCommand(AppContext &ctx);

// The current survey; without one the user is told so and the result is none.
class SurveyDocument;
SurveyDocument *requireCurrentSurvey(AppContext &ctx);
