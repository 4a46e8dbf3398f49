#pragma once

#include "core/AppContext.h"
#include "core/ConsoleDialogs.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

// The program context a benchmark runs in: a temporary folder with settings of its own, and
// the console answering every question, so nothing waits for a user (a search that finds
// nothing answers its message at once).
struct BenchContext
{
    QTemporaryDir dir;
    ConsoleDialogs dialogs;
    QSettings settings{dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat};
    AppContext ctx{QCoreApplication::applicationDirPath(), dialogs, settings};
};
