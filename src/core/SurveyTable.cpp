#include "core/SurveyTable.h"

#include "core/AppContext.h"


void initSurveyModule(AppContext &ctx)
{
    ctx.table.headerText = ctx.langText(153);
    ctx.table.versionTag = QStringLiteral("V5.");
    ctx.table.receiverFileMode = false;
}

bool serialInSurveyTable(const SurveyTable &table, qint32 serial)
{
    for (int i = 1; i <= table.surveyCount; ++i) {
        if (table.slot[i].serial == serial)
            return true;
    }
    return false;
}
