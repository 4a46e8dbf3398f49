#pragma once

#include "TestContext.h"

#include "core/SurveyTable.h"
#include "survey/SurveyDocument.h"

#include <vector>

inline LoggerRecord logger(qint32 serial, const QString &comment1 = QString())
{
    LoggerRecord r;
    r.serial = serial;
    r.gridRef = QStringLiteral("AA 1111 2222");
    r.comment1 = comment1;
    return r;
}

// A logger with one reading, so every column of its line has something to show.
inline LoggerRecord readLogger(qint32 serial, const QString &comment1 = QString())
{
    LoggerRecord r = logger(serial, comment1);
    r.setReading(1, {"01/02/2020", "R", 40, 5});
    return r;
}

// Hands records to the window the way a survey file does: through the survey table.
inline void load(TestContext &tc, SurveyDocument &doc, const std::vector<LoggerRecord> &records)
{
    for (size_t i = 0; i < records.size(); ++i)
        tc.ctx->table.slot[i + 1] = records[i];
    tc.ctx->table.surveyCount = int(records.size());
    doc.copyFromDMAModule();
}

inline QList<qint32> shownSerials(const SurveyDocument &doc)
{
    QList<qint32> serials;
    for (int line = 1; line <= doc.lineCount(); ++line)
        serials.append(doc.lineSerial(line));
    return serials;
}
