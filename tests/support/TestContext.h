#pragma once

#include "ScriptedDialogs.h"
#include "core/AppContext.h"

#include <QByteArray>
#include <ostream>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class ManualClock;

// A program folder of its own for one test: the shipped language file (or a given one),
// settings in a private INI file, scripted dialogs and a record of the status texts.
class TestContext
{
public:
    explicit TestContext(const QByteArray &languageFile = QByteArray());

    QString path(const QString &name) const { return dir.filePath(name); }
    // Writes bytes to a file in the test folder and returns its path.
    QString writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &name) const;

    QTemporaryDir dir;
    // Time stands still in a test until the test moves it.
    std::shared_ptr<ManualClock> clock;
    ScriptedDialogs dialogs;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<AppContext> ctx;
    QStringList statusTexts;
    QList<QPair<QString, QString>> documents; // caption, text of log windows
};

// The shipped English language file.
QByteArray shippedLanguageFile();

struct LoggerRecord;
struct Reading;
// Readable failure output for records.
void PrintTo(const LoggerRecord &record, std::ostream *os);
void PrintTo(const Reading &reading, std::ostream *os);

QT_BEGIN_NAMESPACE
void PrintTo(const QString &text, std::ostream *os);
QT_END_NAMESPACE
