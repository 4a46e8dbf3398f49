// noctavox-survey: survey files from the command line, for scripts and batch work.

#include "SurveyCommand.h"

#include "app/AppContext.h"
#include "app/Dialogs.h"
#include "data/SurveyTable.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTextStream>

namespace {

// Nobody sits at a script: messages go to the error stream and every question is answered
// with its safe choice.
class ConsoleDialogs : public Dialogs
{
public:
    explicit ConsoleDialogs(QTextStream &err) : m_err(err) {}
    int message(const QString &prompt, int buttons, const QString &) override
    {
        m_err << prompt << "\n";
        m_err.flush();
        switch (buttons & 7) {
        case YesNo:
        case YesNoCancel:
            return No;
        case OkCancel:
        case RetryCancel:
            return Cancel;
        default:
            return Ok;
        }
    }
    std::optional<QString> inputBox(const QString &, const QString &, const QString &) override { return std::nullopt; }
    QString openFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QString saveFileName(const QString &, const QString &, const QString &) override { return QString(); }

private:
    QTextStream &m_err;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Noctavox"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    ConsoleDialogs dialogs(err);
    // The tool reads the user's options but never writes them.
    QSettings settings(QStringLiteral("Noctavox"), QStringLiteral("Noctavox"));
    AppContext ctx(QCoreApplication::applicationDirPath(), dialogs, settings);
    initSurveyModule(ctx);

    const int code = runSurveyCommand(ctx, app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return code;
}
