#pragma once

#include "core/AppContext.h"
#include "core/ConsoleDialogs.h"

#include <QSettings>
#include <QTextStream>

// What a command-line tool of the program works with: UTF-8 output and error streams,
// questions put on the console, the user's settings and the application object over them.
// Made once the Qt application object exists; the tools read the settings, never write them.
class ConsoleSession
{
public:
    ConsoleSession();
    ConsoleSession(const ConsoleSession &) = delete;
    ConsoleSession &operator=(const ConsoleSession &) = delete;

    // Both streams and the C library's buffers, before the process ends.
    void flush();

    QTextStream out;
    QTextStream err;
    ConsoleDialogs dialogs;
    QSettings settings;
    AppContext ctx;
};

