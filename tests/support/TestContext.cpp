/*
 * Sets up a private program folder for one test in a temporary directory. The constructor writes a
 * language file there, opens an INI settings file beside it, and builds the application context
 * over that folder with the scripted dialogs and a manual clock set to a fixed time. Status texts
 * and document windows go into the context's lists instead of onto the screen. The file helpers
 * read and write by name inside the folder, and the PrintTo overloads give GoogleTest readable
 * output for records, readings and strings.
 */
#include "TestContext.h"

#include "core/Clock.h"
#include "core/SurveyTable.h"

#include <QFile>

QByteArray shippedLanguageFile()
{
    // The path is fixed at build time from the source tree, so tests read the real shipped English
    // texts.
    QFile f(QStringLiteral(NOCTAVOX_SOURCE_DIR "/lang/lang_en.txt"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read the shipped language file");
    return f.readAll();
}

TestContext::TestContext(const QByteArray &languageFile)
    : clock(std::make_shared<ManualClock>(QDateTime(QDate(2026, 12, 1), QTime(9, 0))))
{
    // An empty argument means the shipped file, which also decides below whether the survey module
    // is set up.
    writeFile(QStringLiteral("lang_en.txt"), languageFile.isEmpty() ? shippedLanguageFile() : languageFile);
    settings = std::make_unique<QSettings>(path(QStringLiteral("settings.ini")), QSettings::IniFormat);
    // The context holds a reference to the settings object, and ctx is declared after settings, so
    // it is destroyed first.
    ctx = std::make_unique<AppContext>(dir.path(), dialogs, *settings);
    ctx->setClock(clock);
    ctx->statusTextSink = [this](const QString &t) { statusTexts.append(t); };
    ctx->showDocument = [this](const QString &caption, const QString &text) { documents.append({caption, text}); };
    // A test's own short language file holds only the texts it is about.
    if (languageFile.isEmpty())
        initSurveyModule(*ctx);
}

QString TestContext::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString p = path(name);
    QFile f(p);
    // A short write is treated like a failed open; either one stops the whole test run.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write a test file");
    return p;
}

QByteArray TestContext::readFile(const QString &name) const
{
    QFile f(path(name));
    // A missing or unreadable file reads as empty, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void PrintTo(const Reading &r, std::ostream *os)
{
    *os << "{" << r.date.toStdString() << "," << r.status.toStdString() << "," << r.level << "," << r.spread << "}";
}

void PrintTo(const LoggerRecord &r, std::ostream *os)
{
    *os << "{" << r.serial << " [" << r.gridRef.toStdString() << "] [" << r.comment1.toStdString() << "] ["
        << r.comment2.toStdString() << "] [" << r.deployed.toStdString() << "] [" << r.received.toStdString()
        << "] [" << r.userComments.toStdString() << "] ";
    // Only the slots 1 to 50 that differ from a default Reading are printed, so a record with two
    // readings shows just those two.
    for (int k = 1; k <= 50; ++k) {
        if (r.reading(k) != Reading())
            PrintTo(r.reading(k), os);
    }
    *os << "}";
}

// Placed in Qt's namespace so argument-dependent lookup finds it for QString arguments.
QT_BEGIN_NAMESPACE
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE
