#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class AppContext;
class SurveyDocument;

// The field receiver: surveys go to it and patrols come from it through two exchange
// folders that the transfer program AmbulatorTalk fills and empties.

// The folder the transfer program leaves received files in, and the one it sends from.
QString receiveFolder(const AppContext &ctx);
QString sendFolder(const AppContext &ctx);
// Where emptying the receive folder keeps the last batch received.
QString previousReceiveFolder(const AppContext &ctx);

// Makes the exchange folders and empties them; at start-up.
void initExchangeFolders(AppContext &ctx);
void clearSendFolder(AppContext &ctx);
// The received files go to the "previous" folder below, in place of the batch before, so a
// patrol that was never saved can still be opened; an empty folder leaves that batch alone.
void clearReceiveFolder(AppContext &ctx);

// The exchange files (names ending in ".pdb" in any letter case) in a folder, as full
// paths, ordered by name.
QStringList listExchangeFiles(const QString &folder);
// Shows the second line of the folder's xfer.err as the status text and returns the number
// on its first line; -999 when there is no such file.
int readTransferResult(AppContext &ctx, const QString &folder);

// The name a survey is sent under: its file title, with ".PDB" added unless it ends so in any
// letter case. A name already in taken (compared in upper case) gets "-2", "-3" before the
// extension; the name given is added to taken.
QString exchangeFileName(const QString &dmaName, QSet<QString> &taken);

// Runs the transfer program once with mode "READ" or "WRITE" on folder. True when it ran and
// ended by itself; otherwise the user has been told why and the command stops.
bool runReceiverProgram(AppContext &ctx, const QString &mode, const QString &folder);

// The download counter after one more survey received: back to 1 after 32767.
qint16 nextDownloadCount(qint16 count);

// The four commands of the Ambulator menu.
void receiveAll(AppContext &ctx);
void receiveSome(AppContext &ctx);
void sendAll(AppContext &ctx);
void sendSome(AppContext &ctx);

// True exactly while an exchange file is read or written: the survey reader and writer then
// treat status letters the receiver's way.
class ReceiverFileMode
{
public:
    explicit ReceiverFileMode(AppContext &ctx);
    ~ReceiverFileMode();
    ReceiverFileMode(const ReceiverFileMode &) = delete;
    ReceiverFileMode &operator=(const ReceiverFileMode &) = delete;

private:
    AppContext &m_ctx;
};
