#pragma once

#include <QStringList>

class AppContext;

// Acts on the program's arguments in order: "/s=" and a serial shows that logger from the
// hub with its graph; anything else is a survey to open. The arguments come from the
// platform's list, so a quoted path with blanks is one path.
void processCommandLine(AppContext &ctx, const QStringList &arguments);

// The folders the program exchanges files through, made when they are missing.
void prepareDataFolders(AppContext &ctx);
