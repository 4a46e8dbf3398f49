/*
 * Runs three bulk Logger commands on the current survey. Fill creates a run of new loggers from a
 * start serial, a count and an increment, Edit Date sets the deployed date of the selected logger
 * or of all of them, and additional information gives one text to every logger. Each command
 * builds its form and hands it to a dialog whose OK runs the matching accept function. It then
 * edits records through the shared survey table's slots, with input disabled.
 */
#include "survey/BulkEdits.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/SurveyTable.h"
#include "core/TextUtils.h"
#include "core/Workspace.h"
#include "data/FieldChecks.h"
#include "survey/SurveyCommands.h"
#include "survey/SurveyDocument.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>

#include <limits>

namespace {

// These limit the Fill form: a run holds 1 to 99999999 loggers, and the increment is 1 to 9999999.
constexpr qint32 maxLoggers = 99999999;
constexpr qint32 maxIncrement = 9999999;
constexpr qint64 lastGridNumber = 99999998;
constexpr int hideListAbove = 100;
constexpr qint32 lowestSerial = 1000000; // "01000000"

// Fill adds serials in 64 bits; a value beyond qint32 is refused here, before the narrowing cast
// could wrap it into a serial that looks valid.
bool isValidSerial64(qint64 serial)
{
    return serial >= 0 && serial <= std::numeric_limits<qint32>::max() && isValidSerial(qint32(serial));
}

// The lowest valid serial the survey does not hold yet.
qint32 firstFreeSerial(const SurveyDocument &survey)
{
    QSet<qint32> used;
    for (int i = 1; i <= survey.recordCount(); ++i)
        used.insert(survey.record(i).serial);
    qint32 serial = lowestSerial;
    // Stops at the first serial not yet used, or at the last valid serial even if that one is
    // used, because there is no higher valid serial to move to.
    while (used.contains(serial) && isValidSerial(serial + 1))
        ++serial;
    return serial;
}

// Every logger of the survey passes through the working slot and gets one field changed.
template <typename Change>
void changeEveryRecord(AppContext &ctx, SurveyDocument &survey, Change change)
{
    // Slot 0 is the working record: each record is loaded into it, changed, and written back at
    // the same index, then the survey is reloaded once.
    LoggerRecord &work = ctx.table.slot[0];
    for (int i = 1; i <= survey.recordCount(); ++i) {
        survey.getLocalRecByIndex(0, i);
        change(work);
        survey.putLocalRecByIndex(0, i);
    }
    survey.reLoad();
    survey.askForSave = true;
}

} // namespace

// ---- Forms --------------------------------------------------------------------------

FillForm fillForm(AppContext &ctx, const SurveyDocument &survey)
{
    FillForm form;
    // Nine captions, in the order of FillForm::Texts: title, serial, number, increment, grid
    // frame, start at, use grid, OK, Cancel.
    form.texts = {ctx.langText(389), ctx.langText(394), ctx.langText(393), ctx.langText(392), ctx.langText(363),
                  ctx.langText(391), ctx.langText(390), ctx.langText(474), ctx.langText(246)};
    form.tmpSer = firstFreeSerial(survey);
    form.tmpNum = 1;
    form.serial = formatSerial(form.tmpSer);
    form.number = QString::number(form.tmpNum);
    form.increment = QString::number(ctx.settings.fillIncrement);
    return form;
}

DateForm dateForm(AppContext &ctx)
{
    DateForm form;
    form.texts = {ctx.langText(475), ctx.langText(164), ctx.langText(476), ctx.langText(474), ctx.langText(246)};
    return form;
}

AddInfoForm addInfoForm(AppContext &ctx)
{
    AddInfoForm form;
    form.texts = {ctx.langText(648), ctx.langText(500), ctx.langText(480), ctx.langText(246)};
    return form;
}

bool acceptFillForm(AppContext &ctx, FillForm &form)
{
    // The texts are parsed and checked in turn; the first failing check shows its message and
    // returns false, so the dialog stays open.
    form.tmpSer = typedNumber(form.serial);
    if (!isValidSerial(form.tmpSer)) {
        ctx.showMessage(formatSerial(form.tmpSer) + ctx.langText(132));
        return false;
    }
    form.tmpNum = typedNumber(form.number);
    if (form.tmpNum < 1 || form.tmpNum > maxLoggers) {
        ctx.showMessage(ctx.langText(395));
        return false;
    }
    const qint32 increment = typedNumber(form.increment);
    if (increment < 1 || increment > maxIncrement) {
        ctx.showMessage(ctx.langText(251));
        return false;
    }
    // Only an increment that passed is stored in the settings, and the next Fill form opens with
    // it.
    ctx.settings.fillIncrement = increment;
    return true;
}

bool acceptDateForm(AppContext &ctx, DateForm &form)
{
    form.date = form.date.trimmed();
    if (!isValidDate(form.date)) {
        ctx.showMessage(ctx.langText(385));
        return false;
    }
    return true;
}

bool acceptAddInfoForm(AppContext &ctx, AddInfoForm &)
{
    // OK asks a further question, and only an Ok answer closes the dialog.
    return ctx.showMessage(ctx.langText(649), Dialogs::OkCancel + Dialogs::Question) == Dialogs::Ok;
}

// ---- Fill ---------------------------------------------------------------------------

void fillCommand(AppContext &ctx)
{
    SurveyDocument *current = requireCurrentSurvey(ctx);
    if (!current)
        return;
    // Pending events run between loggers; the window may go meanwhile.
    QPointer<SurveyDocument> survey(current);
    FillForm form = fillForm(ctx, *survey);
    if (!ctx.dialogs.fillDialog(form, [&ctx](FillForm &f) { return acceptFillForm(ctx, f); }))
        return;

    const QString caption = survey->caption();
    // Runs of more than 100 loggers hide the list until the run ends; it is shown again only if
    // the window still exists.
    const bool hideList = form.tmpNum > hideListAbove;
    QString failures;
    bool stopped = false;
    {
        if (hideList)
            survey->hideList(true);
        InputDisabled noInput(ctx.workspace);
        // serial is 64-bit so that adding an increment of up to 9999999 cannot overflow before
        // isValidSerial64 refuses the result.
        qint64 serial = form.tmpSer;
        qint64 grid = form.useGrid ? typedNumber(form.gridRef) : 0;
        for (qint32 n = 1; n <= form.tmpNum; ++n) {
            // Past the last valid serial the run would make loggers no device can carry.
            if (!isValidSerial64(serial)) {
                ctx.showMessage(formatSerial(qint32(std::min<qint64>(serial, maxLoggers))) + ctx.langText(132));
                stopped = true;
                break;
            }
            const QString gridText = form.useGrid ? formatSerial(qint32(grid)) : QString();
            if (!survey->createNewRecord(qint32(serial), 0, gridText)) {
                // A serial the survey holds already is listed; a full survey (the user has
                // been told) ends the run.
                if (survey->getRecFromSerial(qint32(serial)) == 0) {
                    stopped = true;
                    break;
                }
                failures += formatSerial(qint32(serial)) + u'\n';
            }
            serial += ctx.settings.fillIncrement;
            // The grid number wraps back to 0 after lastGridNumber: 99999998 is followed by 0.
            if (form.useGrid && ++grid > lastGridNumber)
                grid = 0;
            // Events are handled after each logger; if the window is destroyed meanwhile, the
            // QPointer turns null and the run stops.
            QCoreApplication::processEvents();
            if (!survey) {
                stopped = true;
                break;
            }
        }
    }
    if (hideList && survey)
        survey->hideList(false);

    if (failures.isEmpty()) {
        ctx.setStatusText(stopped ? QString() : ctx.langText(145));
        return;
    }
    ctx.showMessage(ctx.langText(146));
    ctx.setStatusText(ctx.langText(146));
    if (ctx.showDocument)
        ctx.showDocument(ctx.langText(148) + fileTitle(caption) + QLatin1String(".log"),
                         ctx.langText(147) + u'\n' + failures);
}

// ---- Deployed date ------------------------------------------------------------------

void changeDeployDateCommand(AppContext &ctx)
{
    SurveyDocument *survey = requireCurrentSurvey(ctx);
    if (!survey)
        return;
    const bool selected = survey->getLocalRecBySelection();
    LoggerRecord &transfer = ctx.table.slot[SurveyTable::TransferSlot];
    DateForm form = dateForm(ctx);
    form.date = transfer.deployed;
    if (!ctx.dialogs.dateDialog(form, [&ctx](DateForm &f) { return acceptDateForm(ctx, f); }))
        return;

    InputDisabled noInput(ctx.workspace);
    // Do All rewrites every record through slot 0; otherwise only the selected record, found again
    // by its serial, is written back from the transfer slot.
    if (form.doAll) {
        changeEveryRecord(ctx, *survey, [&form](LoggerRecord &r) { r.deployed = form.date; });
    } else if (selected) {
        transfer.deployed = form.date;
        // Index 0 means the serial was not found, and nothing is written.
        if (const int index = survey->getRecFromSerial(transfer.serial)) {
            survey->putLocalRecByIndex(SurveyTable::TransferSlot, index);
            survey->askForSave = true;
        }
    } else {
        ctx.showMessage(ctx.langText(136));
    }
}

// ---- Additional information ---------------------------------------------------------

bool updateAllAdditionalInformation(AppContext &ctx, SurveyDocument &survey)
{
    AddInfoForm form = addInfoForm(ctx);
    if (!ctx.dialogs.additionalInfoDialog(form, [&ctx](AddInfoForm &f) { return acceptAddInfoForm(ctx, f); }))
        return false;
    InputDisabled noInput(ctx.workspace);
    // Replaces every record's user comments; an empty text clears them all.
    changeEveryRecord(ctx, survey, [&form](LoggerRecord &r) { r.userComments = form.text; });
    return true;
}

void updateAllAdditionalInfoCommand(AppContext &ctx)
{
    SurveyDocument *survey = requireCurrentSurvey(ctx);
    if (!survey)
        return;
    ctx.setStatusText(ctx.langText(updateAllAdditionalInformation(ctx, *survey) ? 647 : 646));
}
