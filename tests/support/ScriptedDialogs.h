#pragma once

#include "app/Options.h"
#include "core/Dialogs.h"
#include "survey/BulkEdits.h"
#include "survey/ReadingTexts.h"

#include <QCoreApplication>
#include <QList>
#include <QThread>
#include <QString>
#include <QStringList>
#include <functional>

// Answers the program's questions from a queue and records every prompt, so a test can
// both script a conversation and check what the user was shown.
class ScriptedDialogs : public Dialogs
{
public:
    struct Message
    {
        QString prompt;
        int buttons;
        QString title;
    };

    QList<Message> messages;     // every message box, in order
    QList<int> answers;          // answers for message boxes; OK when empty
    QList<std::optional<QString>> inputs; // answers for input boxes; cancel when empty
    QStringList inputPrompts;
    QStringList files;           // answers for file choosers; cancel when empty
    QStringList fileCaptions;
    QStringList proposedPaths;   // what the save choosers proposed
    QStringList startFolders;    // where the open and folder choosers started
    // Runs while a message box is open, before it is answered (the user doing something).
    std::function<void(const QString &prompt)> whileMessageOpen;
    // What is typed into the reading dialog, one entry per OK; cancel when it runs out.
    QList<ReadingTexts> readings;
    QList<ReadingTexts> shownReadings; // what each reading dialog showed when it opened
    QStringList folders;         // answers for folder choosers; cancel when empty

    // A dialog's answer: what the user types before pressing OK, or none for Cancel. A
    // refused OK keeps the dialog open for the next answer, with the values typed so far.
    template <typename Form>
    using FormAnswer = std::optional<std::function<void(Form &)>>;
    QList<FormAnswer<FillForm>> fillAnswers;
    QList<FormAnswer<DateForm>> dateAnswers;
    QList<FormAnswer<AddInfoForm>> addInfoAnswers;
    QList<FormAnswer<Options>> optionsAnswers;
    // The forms as each dialog opened.
    QList<FillForm> fillShown;
    QList<DateForm> dateShown;
    QList<AddInfoForm> addInfoShown;
    // Checklists: each answer ticks lines (or not) before OK; none is the close box.
    QList<FormAnswer<QList<ChecklistLine>>> checklistAnswers;
    QList<QList<ChecklistLine>> checklistShown;
    QStringList checklistCaptions;

    int message(const QString &prompt, int buttons, const QString &title) override
    {
        messages.append({prompt, buttons, title});
        if (whileMessageOpen)
            whileMessageOpen(prompt);
        return answers.isEmpty() ? int(Ok) : answers.takeFirst();
    }
    std::optional<QString> inputBox(const QString &prompt, const QString &, const QString &) override
    {
        inputPrompts.append(prompt);
        return inputs.isEmpty() ? std::nullopt : inputs.takeFirst();
    }
    QString openFileName(const QString &caption, const QString &folder, const QString &) override
    {
        fileCaptions.append(caption);
        startFolders.append(folder);
        return files.isEmpty() ? QString() : files.takeFirst();
    }
    QString saveFileName(const QString &caption, const QString &proposed, const QString &) override
    {
        fileCaptions.append(caption);
        proposedPaths.append(proposed);
        return files.isEmpty() ? QString() : files.takeFirst();
    }
    // The new-logger dialog answers from the input queue; cancel gives an empty serial.
    QString newLoggerSerial(const QString &prompt) override
    {
        inputPrompts.append(prompt);
        const std::optional<QString> answer = inputs.isEmpty() ? std::nullopt : inputs.takeFirst();
        return answer.value_or(QString());
    }
    // OK with each queued reading until one is accepted; cancel when the queue runs out.
    bool editReading(const ReadingDialogCaptions &, ReadingTexts &row,
                     const std::function<bool(ReadingTexts &)> &accept) override
    {
        shownReadings.append(row);
        while (!readings.isEmpty()) {
            ReadingTexts typed = readings.takeFirst();
            if (accept(typed)) {
                row = typed;
                return true;
            }
        }
        return false;
    }
    QString folderName(const QString &caption, const QString &folder) override
    {
        fileCaptions.append(caption);
        startFolders.append(folder);
        return folders.isEmpty() ? QString() : folders.takeFirst();
    }
    bool fillDialog(FillForm &form, const std::function<bool(FillForm &)> &accept) override
    {
        fillShown.append(form);
        return answerForm(fillAnswers, form, accept);
    }
    bool dateDialog(DateForm &form, const std::function<bool(DateForm &)> &accept) override
    {
        dateShown.append(form);
        return answerForm(dateAnswers, form, accept);
    }
    bool additionalInfoDialog(AddInfoForm &form, const std::function<bool(AddInfoForm &)> &accept) override
    {
        addInfoShown.append(form);
        return answerForm(addInfoAnswers, form, accept);
    }
    bool optionsDialog(Options &options) override
    {
        return answerForm<Options>(optionsAnswers, options, [](Options &o) { return o.ok(); });
    }

    bool checklist(const QString &caption, QList<ChecklistLine> &lines, const QString &) override
    {
        checklistCaptions.append(caption);
        checklistShown.append(lines);
        return answerForm<QList<ChecklistLine>>(checklistAnswers, lines, [](QList<ChecklistLine> &) { return true; });
    }

    // Field exchange: receiver and handheld.
    // Busy boxes: what the user does while each is open, run each time the box looks at the
    // work again; true presses Cancel. Without one the box waits until the work is over.
    QList<std::function<bool()>> busyActions;
    QStringList busyTexts;
    QList<QStringList> fileLists; // answers for the several-files chooser; cancel when empty
    bool waitWhileBusy(const QString &, const QString &text, const QString &,
                       const std::function<bool()> &done) override
    {
        busyTexts.append(text);
        const std::function<bool()> action = busyActions.isEmpty() ? nullptr : busyActions.takeFirst();
        while (!done()) {
            if (action && action())
                return false;
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        return true;
    }
    QStringList openFileNames(const QString &caption, const QString &folder, const QString &) override
    {
        fileCaptions.append(caption);
        startFolders.append(folder);
        return fileLists.isEmpty() ? QStringList() : fileLists.takeFirst();
    }

    // Reports: a font answer is the font chosen, none for Cancel (cancel when the queue is
    // empty); a printer or page set-up answer changes the printer before OK, none is Cancel.
    QList<std::optional<FontChoice>> fontAnswers;
    QList<FontChoice> fontShown;
    QList<bool> fontFixedPitchOnly;
    QList<FormAnswer<QPrinter>> printerAnswers;
    QList<FormAnswer<QPrinter>> pageSetupAnswers;

    bool fontDialog(FontChoice &font, bool fixedPitchOnly) override
    {
        fontShown.append(font);
        fontFixedPitchOnly.append(fixedPitchOnly);
        const std::optional<FontChoice> answer = fontAnswers.isEmpty() ? std::nullopt : fontAnswers.takeFirst();
        if (!answer)
            return false;
        font = *answer;
        return true;
    }
    bool printerDialog(QPrinter &printer, int) override
    {
        return answerForm<QPrinter>(printerAnswers, printer, [](QPrinter &) { return true; });
    }
    bool pageSetupDialog(QPrinter &printer) override
    {
        return answerForm<QPrinter>(pageSetupAnswers, printer, [](QPrinter &) { return true; });
    }

    // The logger link
    // Access codes typed, one per dialog; the dialog closed without one when it runs out.
    QStringList passwords;
    QStringList passwordCaptions;
    QString enterPassword(const QString &caption) override
    {
        passwordCaptions.append(caption);
        return passwords.isEmpty() ? QString() : passwords.takeFirst();
    }

private:
    template <typename Form>
    static bool answerForm(QList<FormAnswer<Form>> &queue, Form &form, const std::function<bool(Form &)> &accept)
    {
        while (!queue.isEmpty()) {
            const FormAnswer<Form> answer = queue.takeFirst();
            if (!answer)
                return false;
            (*answer)(form);
            if (accept(form))
                return true;
        }
        return false;
    }
};
