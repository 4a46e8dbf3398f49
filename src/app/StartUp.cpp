/*
 * Turns program arguments into hub lookups or opened surveys, and makes the exchange folders.
 */
#include "app/StartUp.h"

#include "app/FileCommands.h"
#include "app/HubSearch.h"
#include "core/AppContext.h"
#include "core/RecordEditor.h"
#include "exchange/ReceiverExchange.h"
#include "survey/SurveyLoader.h"

#include <QDir>

void processCommandLine(AppContext &ctx, const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument.left(3) == QLatin1String("/s=")) {
            // Only the last eight characters after "/s=" count: "/s=0012345678" looks up
            // "12345678". The graph is toggled only when the lookup succeeds.
            if (showLoggerFromHub(ctx, argument.mid(3).right(8)))
                ctx.editor->toggleGraph();
        } else {
            openSurvey(ctx, argument);
        }
    }
}

void prepareDataFolders(AppContext &ctx)
{
    const QDir data(ctx.dataFolder);
    // mkpath also makes missing parent folders and succeeds on folders that already exist.
    for (const QString &folder : {receiveFolder(ctx), sendFolder(ctx), data.filePath(QStringLiteral("Ambulator/AutoExport")),
                                  data.filePath(QStringLiteral("Ambulator/AutoImport"))})
        data.mkpath(folder);
}
