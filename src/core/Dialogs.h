#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <QList>
#include <QStringList>

struct AddInfoForm;
struct ChecklistLine;
struct DateForm;
struct FillForm;
struct FontChoice;
class Options;
class QPrinter;
struct ReadingDialogCaptions;
struct ReadingTexts;

// Every question the program puts to its user goes through this interface: the program
// answers it with Qt dialogs, tests with a scripted fake, the command-line tools with the
// console. Button and answer codes are the classic message-box codes, because callers
// combine them arithmetically (for example 4 + 16 + 256 for Yes/No, critical, No default).
class Dialogs
{
public:
    enum Buttons : int {
        OkOnly = 0,
        OkCancel = 1,
        AbortRetryIgnore = 2,
        YesNoCancel = 3,
        YesNo = 4,
        RetryCancel = 5,
        Critical = 16,
        Question = 32,
        Exclamation = 48,
        Information = 64,
        DefaultButton2 = 256,
        DefaultButton3 = 512,
    };
    enum Answer : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

    virtual ~Dialogs();

    // A message box; returns the Answer code of the button pressed.
    virtual int message(const QString &prompt, int buttons, const QString &title) = 0;
    // An input box; no value when the user cancels.
    virtual std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                            const QString &defaultText) = 0;
    // File choosers; an empty string when the user cancels.
    virtual QString openFileName(const QString &caption, const QString &folder,
                                 const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, const QString &proposedPath,
                                 const QString &filter) = 0;
    // The new-logger dialog: the serial typed, or an empty string when the user cancels.
    virtual QString newLoggerSerial(const QString &prompt) = 0;
    // The reading dialog, filled from row. OK hands the typed texts to accept, which
    // normalises them and tells whether the dialog may close (it has told the user why
    // not). True, with row holding the accepted texts, when the user confirmed.
    virtual bool editReading(const ReadingDialogCaptions &captions, ReadingTexts &row,
                             const std::function<bool(ReadingTexts &)> &accept) = 0;
    // A folder chooser starting at folder; an empty string when the user cancels.
    virtual QString folderName(const QString &caption, const QString &folder) = 0;
    // The bulk-edit dialogs, showing the form's values. OK hands the typed values to accept,
    // which tells the user what is wrong and returns false to keep the dialog open. True
    // when the dialog closed with OK.
    virtual bool fillDialog(FillForm &form, const std::function<bool(FillForm &)> &accept) = 0;
    virtual bool dateDialog(DateForm &form, const std::function<bool(DateForm &)> &accept) = 0;
    virtual bool additionalInfoDialog(AddInfoForm &form, const std::function<bool(AddInfoForm &)> &accept) = 0;
    // The options dialog over its edit state; true when it closed with OK.
    virtual bool optionsDialog(Options &options) = 0;
    // The checklist: lines with check boxes under caption and one button captioned
    // okText. True when the user pressed the button, lines then holding the marks as left;
    // false when the user closed it, which discards the choice.
    virtual bool checklist(const QString &caption, QList<ChecklistLine> &lines, const QString &okText) = 0;

    // Field exchange: receiver and handheld.
    // A modal busy box showing text, with one button captioned cancelText, while outside
    // work runs. done is asked again and again; the box closes once it says the work is over.
    // True then; false when the user pressed the button.
    virtual bool waitWhileBusy(const QString &caption, const QString &text, const QString &cancelText,
                               const std::function<bool()> &done) = 0;
    // A file chooser that takes several files; an empty list when the user cancels.
    virtual QStringList openFileNames(const QString &caption, const QString &folder, const QString &filter) = 0;

    // Reports
    // The font chooser over font, fixed-pitch fonts only when asked; true with font holding
    // the choice when the user confirmed.
    virtual bool fontDialog(FontChoice &font, bool fixedPitchOnly) = 0;
    // The printer dialog (printer, copies, duplex, orientation) and the page set-up dialog
    // over the program's current printer; true when the user confirmed, the printer then
    // holding the choice. A cancel leaves the printer as it was.
    virtual bool printerDialog(QPrinter &printer, int flags) = 0;
    virtual bool pageSetupDialog(QPrinter &printer) = 0;

    // The logger link
    // The access-code dialog under caption: the code typed and confirmed with Enter, or an
    // empty string when it was closed any other way.
    virtual QString enterPassword(const QString &caption) = 0;
};

// A font as the font chooser gives it and the settings keep it.
struct FontChoice
{
    QString name;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool strikethru = false;
    bool underline = false;
};

// One line of the checklist: the key the caller knows it by, the text shown, the mark.
struct ChecklistLine
{
    QString key;
    QString text;
    bool checked = false;
};
