/*
 * Reads a survey file into the survey table and reports the outcome. loadSurveyFile runs the read
 * and then the duplicate-serial check, each inside the busy state; openSurveyFile pairs the path
 * with its file title when loading may go on.
 */
#include "data/SurveyLoader.h"

#include "app/AppContext.h"
#include "app/Dialogs.h"
#include "app/ShellUtils.h"
#include "data/SurveyFile.h"
#include "data/SurveyTable.h"

bool loadSurveyFile(AppContext &ctx, const QString &path)
{
    ctx.setBusy(true);
    const int result = readSurveyFile(ctx, path);
    ctx.setBusy(false);
    if (result != SurveyFileOk) {
        ctx.showMessage(surveyFileErrorText(ctx, result, true) + QLatin1String(":\n") + path);
        return false;
    }

    ctx.setBusy(true);
    const QString report = findDuplicateSerials(ctx);
    ctx.setBusy(false);
    if (report.isEmpty())
        return true;

    QString shown = report;
    // Reports of 100 characters or more are cut to their first 100 plus a language text; the log
    // window still gets the full report.
    if (shown.size() >= 100)
        shown = shown.left(100) + ctx.langText(121) + u'\n';
    const int answer = ctx.showMessage(ctx.langText(122) + u'\n' + shown + u'\n' + ctx.langText(123),
                                       Dialogs::YesNo + Dialogs::Critical + Dialogs::DefaultButton2, path);
    // Only No stops the load; any other answer goes on.
    if (answer == Dialogs::No)
        return false;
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
