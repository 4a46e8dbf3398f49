#include "core/ConsoleDialogs.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

int ConsoleDialogs::message(const QString &prompt, int buttons, const QString &)
{
    if (m_messages) {
        *m_messages << prompt << "\n";
        m_messages->flush();
    }
    switch (buttons & 7) {
    case YesNo:
    case YesNoCancel:
        return m_assumeYes ? Yes : No;
    case OkCancel:
        return m_assumeYes ? Ok : Cancel;
    case RetryCancel:
        return Cancel;
    case AbortRetryIgnore:
        return Abort;
    default:
        return Ok;
    }
}

std::optional<QString> ConsoleDialogs::inputBox(const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

QString ConsoleDialogs::openFileName(const QString &, const QString &, const QString &)
{
    return QString();
}

QString ConsoleDialogs::saveFileName(const QString &, const QString &, const QString &)
{
    return QString();
}

QString ConsoleDialogs::newLoggerSerial(const QString &)
{
    return QString();
}

bool ConsoleDialogs::editReading(const ReadingDialogCaptions &, ReadingTexts &,
                                 const std::function<bool(ReadingTexts &)> &)
{
    return false;
}

QString ConsoleDialogs::folderName(const QString &, const QString &)
{
    return QString();
}

bool ConsoleDialogs::fillDialog(FillForm &, const std::function<bool(FillForm &)> &)
{
    return false;
}

bool ConsoleDialogs::dateDialog(DateForm &, const std::function<bool(DateForm &)> &)
{
    return false;
}

bool ConsoleDialogs::additionalInfoDialog(AddInfoForm &, const std::function<bool(AddInfoForm &)> &)
{
    return false;
}

bool ConsoleDialogs::optionsDialog(Options &)
{
    return false;
}

// A console has no checklist to tick: the choice is discarded, as by the close box.
bool ConsoleDialogs::checklist(const QString &, QList<ChecklistLine> &, const QString &)
{
    return false;
}

// Field exchange: receiver and handheld.
// Nobody can press Cancel on a console: the work runs until it says it is over.
bool ConsoleDialogs::waitWhileBusy(const QString &, const QString &text, const QString &,
                                   const std::function<bool()> &done)
{
    if (m_messages) {
        *m_messages << text << "\n";
        m_messages->flush();
    }
    while (!done()) {
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    return true;
}

QStringList ConsoleDialogs::openFileNames(const QString &, const QString &, const QString &)
{
    return {};
}

// Reports: a console has no font or printer to choose; everything stays as it was.
bool ConsoleDialogs::fontDialog(FontChoice &, bool)
{
    return false;
}

bool ConsoleDialogs::printerDialog(QPrinter &, int)
{
    return false;
}

bool ConsoleDialogs::pageSetupDialog(QPrinter &)
{
    return false;
}

// The logger link
// No code is read from a console: the guarded updates belong to the windows.
QString ConsoleDialogs::enterPassword(const QString &)
{
    return QString();
}
