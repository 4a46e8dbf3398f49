/*
 * Opens a survey file into a new survey window. loadSurveyFile reads the file, reports a failed
 * read, and asks before a survey with duplicate serials goes on. openSurveyFile turns a successful
 * load into the window's caption and name. openSurvey builds the window through newSurveyWindow,
 * copies the survey in, releases ctx.table and shows the window. The busy state is switched on
 * only around each long step and is switched off again before any message appears.
 */
#include "survey/SurveyLoader.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/SurveyTable.h"
#include "core/TextUtils.h"
#include "core/Workspace.h"
#include "data/DuplicateSerials.h"
#include "data/SurveyFile.h"
#include "survey/SurveyDocument.h"

#include <QFileInfo>

bool loadSurveyFile(AppContext &ctx, const QString &path)
{
    ctx.setBusy(true);
    const int result = readSurveyFile(ctx, path);
    ctx.setBusy(false);
    if (result != SurveyFileOk) {
        // The error text, a colon, then the path on a line of its own.
        ctx.showMessage(surveyFileErrorText(ctx, result, true) + QLatin1String(":\n") + path);
        return false;
    }

    ctx.setBusy(true);
    const QString report = findDuplicateSerials(ctx);
    ctx.setBusy(false);
    if (report.isEmpty())
        return true;

    QString shown = report;
    // A report of 100 characters or more is cut to its first 100, followed by a further text and a
    // line break; a 99-character report is shown whole.
    if (shown.size() >= 100)
        shown = shown.left(100) + ctx.langText(121) + u'\n';
    const int answer = ctx.showMessage(ctx.langText(122) + u'\n' + shown + u'\n' + ctx.langText(123),
                                       Dialogs::YesNo + Dialogs::Critical + Dialogs::DefaultButton2, path);
    // DefaultButton2 makes No the default button. Only an explicit No stops the load; any other
    // answer lets the survey open.
    if (answer == Dialogs::No)
        return false;
    // The log gets the full report, not the shortened one. Without a showDocument handler the
    // survey still opens, just without the log.
    if (ctx.showDocument)
        ctx.showDocument(ctx.langText(124) + fileTitle(path) + QLatin1String(".log"), report);
    return true;
}

std::optional<OpenedSurvey> openSurveyFile(AppContext &ctx, const QString &path)
{
    if (!loadSurveyFile(ctx, path))
        return std::nullopt;
    return OpenedSurvey{path, fileTitle(path)};
}

QString surveyFileFilter(AppContext &ctx) { return ctx.langText(310); }

SurveyDocument *newSurveyWindow(AppContext &ctx, const QString &caption, const QString &dmaName,
                                bool askForSave, bool neverBeenSaved)
{
    SurveyDocument *survey = ctx.workspace->createSurveyWindow();
    survey->askForSave = askForSave;
    survey->neverBeenSaved = neverBeenSaved;
    survey->numHistories = LoggerRecord::NumHistories;
    survey->setCaption(caption);
    survey->dmaName = dmaName;
    return survey;
}

SurveyDocument *openSurvey(AppContext &ctx, const QString &path)
{
    const std::optional<OpenedSurvey> opened = openSurveyFile(ctx, path);
    if (!opened)
        return nullptr;
    // The caption is where Save writes: a path given relative to the working folder is
    // made whole while that folder still means what the user meant.
    SurveyDocument *survey = newSurveyWindow(ctx, QFileInfo(opened->caption).absoluteFilePath(),
                                             opened->dmaName, false, false);
    // The survey is copied into the window before ctx.table is released on the next line.
    survey->copyFromDMAModule();
    ctx.table.release();
    ctx.workspace->showSurveyWindow(survey);
    return survey;
}
