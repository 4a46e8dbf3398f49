#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class AppContext;

// The handheld support component: it shows its own dialogs and copies survey files between
// the PC and the handheld. Texts are language texts handed over for its dialogs; positions
// are in twips, where its dialog is to open.
class PdaSupport
{
public:
    virtual ~PdaSupport();

    // Whether a handheld is connected; waitMs is how long it may look.
    virtual bool handHeldPresent(const QString &programTitle, int waitMs) = 0;
    // Takes survey files from the handheld; the full paths on the PC of the files taken, or
    // one empty string when nothing was taken.
    virtual QStringList browsePda(const QString &programTitle, const QStringList &texts, double x, double y) = 0;
    // Lets the user choose survey files and sends them to the handheld.
    virtual void dmaUpload(const QString &programTitle, const QStringList &texts, double x, double y) = 0;
    // Fetches one file from the handheld.
    virtual bool getFileFromCeDevice(const QString &path) = 0;
};

// The handheld commands of the Ambulator menu, and the component they share: made at the
// first command that needs it (registered first when it cannot be made), kept from then on.
class PdaExchange
{
public:
    // Makes the component; none when it cannot be made.
    using Factory = std::function<std::unique_ptr<PdaSupport>()>;

    PdaExchange(AppContext &ctx, Factory create, std::function<void()> registerLibrary);
    ~PdaExchange();

    // Where the component's dialogs open (twips); the main window sets it.
    std::function<QPointF()> dialogPosition;

    // 0 until the component was made, then -1.
    int state() const { return m_state; }

    bool createPdaSupport();
    void pcToPda();
    void pdaToPc();
    void exportFileToPda();
    void downloadPatrolFromPda();
    void synchronisePda();

private:
    bool ensureSupport();
    QPointF position() const;

    AppContext &m_ctx;
    Factory m_create;
    std::function<void()> m_register;
    std::unique_ptr<PdaSupport> m_support;
    int m_state = 0;
};

// Registers the Windows support library beside the program; nothing on other systems.
void registerPdaSupportLibrary(AppContext &ctx);
