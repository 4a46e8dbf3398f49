#pragma once

#include <QString>
#include <QStringList>

class AppContext;
class SurveyDocument;

// The File menu's commands. They reach the windows through the context's workspace.

// A text file in a new document window.
bool openDocument(AppContext &ctx, const QString &path);

void newSurvey(AppContext &ctx);
void newWindowCommand(AppContext &ctx);
void openCommand(AppContext &ctx);
void saveCommand(AppContext &ctx);
// Save for the active document window; true when it was written.
bool saveActiveDocumentCommand(AppContext &ctx);
// Save for the current survey, whichever window is active (the close question's Yes).
void saveSurveyCommand(AppContext &ctx);
void saveAsCommand(AppContext &ctx);
void exportCommand(AppContext &ctx);
void closeCommand(AppContext &ctx);
void openRecentFile(AppContext &ctx, int entry); // entry 0..3

// Writes the current survey to path + extension (".csv" writes an export); true when written.
bool saveSurvey(AppContext &ctx, const QString &path, const QString &extension);
// True when the path may be written: it does not exist, or the user agrees to replace it.
bool confirmOverwrite(AppContext &ctx, const QString &path);
// True when the document was written.
bool saveDocumentAs(AppContext &ctx, const QString &path, const QString &title);

// Puts a path into the four recent files: a path already there keeps its place; otherwise
// the first free entry takes it, or the entries move down and it becomes the first.
void addToRecentFiles(QStringList &recentFiles, const QString &path);
void addToRecentFiles(AppContext &ctx, const QString &path);

// The folder where every saved survey is copied for other programs to pick up.
QString autoExportFolder(const AppContext &ctx);
