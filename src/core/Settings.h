#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

class AppContext;

// The options and remembered values the program keeps for a run: read from the settings
// store at start-up, changed by the options and by the commands, written back at exit.
struct Settings
{
    bool enHistEdit = false;
    bool ignoreFileErrs = false;
    QString defaultPath;
    qint32 fillIncrement = 1;
    qint16 comPort = 1;
    bool useModem = false;
    QString numberToDial = QStringLiteral("3940211734");
    QString cataloguePath = QStringLiteral("C:\\");
    bool forceNewPath = false;
    QString forcePath = QStringLiteral("C:\\");
    QString address2 = QStringLiteral("0");
    QString roamsteadPath = QStringLiteral("C:\\ravelin\\rvdata");
    qint16 downLoadCount = 1;
    bool windowFollowMouse = false;
    QStringList recentFiles = QStringList(4); // MRU1..MRU4, empty entries unused
    // Seconds an outside program the user waits for may run before it is stopped.
    qint32 programTimeLimit = 600;
    // The folder where the handheld is mounted; empty: "handheld" in the data folder.
    QString pdaFolder;

    // Values a run works with that are not stored.
    QString decimalSeparator;
    QString findText;
    int newSurveyCount = 0;
    QString productDescription;
};

// Reads every option of a run into ctx.settings (first run: every default).
void loadSettings(AppContext &ctx);
// Writes the options back; the main window's placement (twips) only when it is given,
// that is when the window is not minimised.
void saveSettings(AppContext &ctx, const std::optional<QRect> &mainWindowTwips);
// Makes the folder of a path the default folder of the file dialogs and stores it at once.
void rememberDefaultPath(AppContext &ctx, const QString &path);
// A folder setting as a folder of this system: the Windows program's default folder "C:\"
// is the user's home folder on Linux and macOS, which have no such folder.
QString folderOnThisSystem(const QString &folder);
// Where a file chooser starts that no file name places: the folder the options fix, else
// the folder used last, else the default folder.
QString defaultFolder(const AppContext &ctx);
// The decimal separator of the user's locale.
QString getDecimalSeparator();
