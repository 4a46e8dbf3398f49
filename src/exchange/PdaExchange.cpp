/*
 * Drives the handheld menu commands through one PdaSupport object that the factory makes on
 * demand. A failed attempt leaves nothing behind, so the next command tries again; once made, the
 * object is kept. The copy commands hand the component language texts and the dialog position, and
 * ignore its exceptions. The sync command needs no component: it runs a helper program and reports
 * how it ended. On Windows, registerPdaSupportLibrary registers the support DLL.
 */
#include "exchange/PdaExchange.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/ExternalProgram.h"
#include "core/ProgramRun.h"
#include "core/TextUtils.h"
#include "survey/SurveyLoader.h"

#include <QDir>

PdaSupport::~PdaSupport() = default;

PdaExchange::PdaExchange(AppContext &ctx, Factory create, std::function<void()> registerLibrary)
    : m_ctx(ctx), m_create(std::move(create)), m_register(std::move(registerLibrary))
{
}

PdaExchange::~PdaExchange() = default;

bool PdaExchange::createPdaSupport()
{
    // Example: the factory fails twice, then works. The first failure registers without a prompt.
    // The second asks Retry or Cancel, and Retry registers again. The third attempt returns true.
    // A thrown exception counts as a failure.
    bool firstAttempt = true;
    for (;;) {
        try {
            m_support = m_create();
        } catch (...) {
            m_support.reset();
        }
        if (m_support)
            return true;
        if (firstAttempt) {
            // The first failure registers the library without asking.
            firstAttempt = false;
        } else if (m_ctx.showMessage(expandLineBreaks(m_ctx.langText(658)), Dialogs::RetryCancel + Dialogs::Exclamation,
                                     AppContext::programTitle())
                   == Dialogs::Cancel) {
            return false;
        }
        if (m_register)
            m_register();
    }
}

bool PdaExchange::ensureSupport()
{
    // A failed attempt leaves m_state at 0, so the next command tries again. Once the component is
    // made, m_state stays -1 and the factory is not called again.
    if (m_state == 0)
        m_state = createPdaSupport() ? -1 : 0;
    return m_state != 0 && m_support;
}

QPointF PdaExchange::position() const
{
    return dialogPosition ? dialogPosition() : QPointF();
}

void PdaExchange::pcToPda()
{
    // The export runs only when a handheld answers within 1000 ms; otherwise nothing happens and
    // nothing is said.
    if (ensureSupport() && m_support->handHeldPresent(AppContext::programTitle(), 1000))
        exportFileToPda();
}

void PdaExchange::exportFileToPda()
{
    if (!m_support)
        return;
    QStringList texts;
    for (int n : {626, 632, 633, 634})
        texts.append(m_ctx.langText(n));
    const QPointF at = position();
    try {
        m_support->dmaUpload(AppContext::programTitle(), texts, at.x(), at.y());
    } catch (...) {
        // The component has told the user what went wrong.
    }
}

void PdaExchange::pdaToPc()
{
    if (!ensureSupport())
        return;
    // Starts as one empty path, the component's own form for nothing taken. With no handheld, or a
    // failed browse, nothing is opened.
    QStringList files{QString()};
    if (m_support->handHeldPresent(AppContext::programTitle(), 1000)) {
        QStringList texts;
        for (int n : {619, 620, 621, 622, 623, 624, 625, 626, 627, 628, 630, 634})
            texts.append(m_ctx.langText(n));
        const QPointF at = position();
        try {
            files = m_support->browsePda(AppContext::programTitle(), texts, at.x(), at.y());
        } catch (...) {
            files = {QString()};
        }
    }
    // A survey that cannot be read is reported by the reader; the others still open.
    for (const QString &path : files) {
        if (!path.isEmpty())
            openSurvey(m_ctx, path);
    }
}

void PdaExchange::downloadPatrolFromPda()
{
    if (!ensureSupport())
        return;
    const QString name = m_ctx.dialogs.openFileName(m_ctx.langText(314), QString(), surveyFileFilter(m_ctx));
    if (name.isEmpty())
        return;
    try {
        m_support->getFileFromCeDevice(name);
    } catch (...) {
    }
}

void PdaExchange::synchronisePda()
{
    // The helper NvoxSync runs from the helper folder, and its command line is the status text
    // while it runs.
    const QString path = ExternalProgram::pathIn(m_ctx.helperFolder(), QStringLiteral("NvoxSync"));
    ExternalProgram program(path);
    const QString command = commandLineText(program);
    m_ctx.setStatusText(command);
    const ProgramRun run = runAndWait(m_ctx, program, command, programTimeLimitMs(m_ctx));
    m_ctx.setStatusText(QString());
    reportProgramEnd(m_ctx, run, command);
    // Other endings are left to reportProgramEnd. This message adds only the case of a nonzero
    // exit code after the program ended by itself.
    if (run.endedByItself() && run.exitCode != 0)
        m_ctx.showMessage(m_ctx.langText(747) + u'\n' + command + QLatin1String("\n\n") + m_ctx.langText(744),
                          Dialogs::Exclamation, AppContext::programTitle());
}

void registerPdaSupportLibrary(AppContext &ctx)
{
#ifdef Q_OS_WIN
    const QString library = QDir::toNativeSeparators(QDir(ctx.helperFolder()).filePath(QStringLiteral("NvoxPDASupport.dll")));
    // /s keeps regsvr32 silent. Its outcome is not checked; createPdaSupport just tries the
    // factory again.
    ExternalProgram regsvr(QStringLiteral("regsvr32.exe"), {QStringLiteral("/s"), library});
    runAndWait(ctx, regsvr, commandLineText(regsvr), programTimeLimitMs(ctx));
#else
    Q_UNUSED(ctx);
#endif
}
