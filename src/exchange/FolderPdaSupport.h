#pragma once

#include "exchange/PdaExchange.h"

class AppContext;

// The handheld as a folder: where it is mounted, or a folder kept in step with it. It is
// there when the folder exists; survey files are copied between it and the PC, and every
// question goes through the program's dialogs.
class FolderPdaSupport : public PdaSupport
{
public:
    explicit FolderPdaSupport(AppContext &ctx);

    bool handHeldPresent(const QString &programTitle, int waitMs) override;
    QStringList browsePda(const QString &programTitle, const QStringList &texts, double x, double y) override;
    void dmaUpload(const QString &programTitle, const QStringList &texts, double x, double y) override;
    bool getFileFromCeDevice(const QString &path) override;

private:
    enum class Copy { Done, Declined, Failed };
    // Copies a file to target, whole or not at all, asking (replaceQuestion) before a file
    // there is replaced.
    Copy copyAsking(const QString &from, const QString &target, const QString &replaceQuestion, const QString &title);

    AppContext &m_ctx;
};

// The folder of the handheld: the PdaFolder setting, else "handheld" in the data folder.
QString pdaDeviceFolder(const AppContext &ctx);
// The PC folder that survey files taken from the handheld are copied into.
QString pdaCopiesFolder(const AppContext &ctx);
// The survey files (".pdb" and ".csv" in any letter case) directly in a folder, by name.
QStringList surveyFilesIn(const QString &folder);
