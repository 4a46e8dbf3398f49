#pragma once

#include "core/Dialogs.h"

class QTextStream;

// Dialogs for programs without windows: nobody sits at a script, so messages go to the
// given stream (or nowhere) and every question gets its safe answer: No, Cancel, nothing
// chosen. A caller that was told to go on regardless answers Yes and OK instead.
class ConsoleDialogs : public Dialogs
{
public:
    explicit ConsoleDialogs(QTextStream *messages = nullptr) : m_messages(messages) {}

    void setAssumeYes(bool yes) { m_assumeYes = yes; }

    int message(const QString &prompt, int buttons, const QString &title) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    QString openFileName(const QString &caption, const QString &folder, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &proposedPath, const QString &filter) override;
    QString newLoggerSerial(const QString &prompt) override;
    bool editReading(const ReadingDialogCaptions &captions, ReadingTexts &row,
                     const std::function<bool(ReadingTexts &)> &accept) override;
    QString folderName(const QString &caption, const QString &folder) override;
    bool fillDialog(FillForm &form, const std::function<bool(FillForm &)> &accept) override;
    bool dateDialog(DateForm &form, const std::function<bool(DateForm &)> &accept) override;
    bool additionalInfoDialog(AddInfoForm &form, const std::function<bool(AddInfoForm &)> &accept) override;
    bool optionsDialog(Options &options) override;
    bool checklist(const QString &caption, QList<ChecklistLine> &lines, const QString &okText) override;

    // Field exchange: receiver and handheld.
    bool waitWhileBusy(const QString &caption, const QString &text, const QString &cancelText,
                       const std::function<bool()> &done) override;
    QStringList openFileNames(const QString &caption, const QString &folder, const QString &filter) override;
    // Reports
    bool fontDialog(FontChoice &font, bool fixedPitchOnly) override;
    bool printerDialog(QPrinter &printer, int flags) override;
    bool pageSetupDialog(QPrinter &printer) override;
    // The logger link
    QString enterPassword(const QString &caption) override;

private:
    QTextStream *m_messages;
    bool m_assumeYes = false;
};
