#pragma once

#include <QString>

class AppContext;

// The hub: a folder named "Noctahub" somewhere below the data folder that holds the
// surveys of every district, searched for the survey that holds a logger.

// Depth first, sub-folders in name order; the first folder named "noctahub" in any case.
QString findHubFolder(const QString &root);
// The first ".pdb" file directly in the hub with a logger line for the serial. Serials are
// compared as numbers, since files write them without leading zeros.
QString findHubFile(const QString &hubFolder, qint32 serial);
// Opens the logger's survey unless it is the current one already, finds the logger and
// shows the editor; false after telling the user what was not found.
bool showLoggerFromHub(AppContext &ctx, const QString &serial);

// View > Logger: the serial another program left in the settings in the last 12 seconds,
// or one the user types.
void viewLoggerCommand(AppContext &ctx);
