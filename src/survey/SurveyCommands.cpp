/*
 * Carries out the Search and Logger menu commands on whichever survey the context marks as
 * current. Each command first goes through requireCurrentSurvey, so having no survey gives one
 * message and an early return. Find and find-next share the search text kept in the settings: find
 * stores the user's answer there and passes it on, while find-next passes an empty text so the
 * survey resumes its own stored search. Adding and renumbering loggers check the serial before
 * asking the survey to change its records.
 */
#include "survey/SurveyCommands.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/RecordEditor.h"
#include "core/SurveyTable.h"
#include "data/FieldChecks.h"
#include "survey/SurveyDocument.h"

SurveyDocument *requireCurrentSurvey(AppContext &ctx)
{
    // The missing survey is reported here, so callers only test the result for null.
    if (!ctx.currentSurvey)
        ctx.showMessage(ctx.langText(129));
    return ctx.currentSurvey;
}

void findCommand(AppContext &ctx)
{
    ctx.setStatusText(QString());
    SurveyDocument *survey = requireCurrentSurvey(ctx);
    if (!survey)
        return;
    const std::optional<QString> answer =
        ctx.dialogs.inputBox(ctx.langText(149), AppContext::programTitle(), ctx.settings.findText);
    // A cancelled dialog clears the remembered text, which also makes find-next do nothing until a
    // new search is entered.
    ctx.settings.findText = answer.value_or(QString());
    if (!ctx.settings.findText.isEmpty())
        survey->find(ctx.settings.findText);
}

void findNextCommand(AppContext &ctx)
{
    ctx.setStatusText(QString());
    SurveyDocument *survey = requireCurrentSurvey(ctx);
    if (!survey || ctx.settings.findText.isEmpty())
        return;
    survey->find(QString());
}

bool addLoggerCommand(AppContext &ctx)
{
    SurveyDocument *survey = requireCurrentSurvey(ctx);
    if (!survey)
        return false;
    const QString answer = ctx.dialogs.newLoggerSerial(ctx.langText(130));
    if (answer.isEmpty())
        return false;
    const qint32 serial = serialFromText(answer);
    if (!isValidSerial(serial)) {
        ctx.showMessage(formatSerial(serial) + ctx.langText(132));
        return false;
    }
    // A refused creation is explained here only when the serial is already held; any other refusal
    // gets no message from this command.
    if (!survey->createNewRecord(serial, 0, QString())) {
        if (survey->getRecFromSerial(serial) != 0)
            ctx.showMessage(formatSerial(serial) + ctx.langText(133));
        return false;
    }
    ctx.editor->showEditor();
    return true;
}

void removeLoggerCommand(AppContext &ctx)
{
    SurveyDocument *survey = requireCurrentSurvey(ctx);
    if (!survey)
        return;
    ctx.setStatusText(ctx.langText(survey->removeRecord() ? 134 : 135));
}

void changeSerialCommand(AppContext &ctx)
{
    SurveyDocument *survey = requireCurrentSurvey(ctx);
    if (!survey)
        return;
    const int line = survey->selLine();
    if (line < 1 || line > survey->lineCount()) {
        ctx.showMessage(ctx.langText(136));
        return;
    }
    const qint32 oldSerial = survey->lineSerial(line);
    const std::optional<QString> answer = ctx.dialogs.inputBox(
        ctx.langText(137) + formatSerial(oldSerial), AppContext::programTitle(), formatSerial(oldSerial));
    if (!answer || answer->isEmpty())
        return;
    const qint32 newSerial = serialFromText(*answer);
    // Compared after parsing, so the answer is judged by the serial it yields rather than by how
    // it was typed.
    if (newSerial == oldSerial) {
        ctx.showMessage(formatSerial(oldSerial) + ctx.langText(138));
        return;
    }
    if (!isValidSerial(newSerial)) {
        ctx.showMessage(formatSerial(newSerial) + ctx.langText(132));
        return;
    }
    if (survey->getRecFromSerial(newSerial) != 0) {
        ctx.showMessage(ctx.langText(139) + formatSerial(newSerial) + ctx.langText(140));
        return;
    }
    // The selected line's own record: with a serial held twice, a search by serial could
    // rename the other logger while this line is relabelled.
    survey->changeSerialByRec(survey->lineRecord(line), newSerial);
    ctx.showMessage(formatSerial(oldSerial) + ctx.langText(141) + formatSerial(newSerial));
    survey->setLineSerial(line, newSerial);
    // A renumbered logger is a change like any other: closing must offer to save it.
    survey->askForSave = true;
}
