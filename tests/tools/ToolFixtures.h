#pragma once

// Small surveys written for the companion's tests through the program's own writer.

#include "TestContext.h"
#include "core/SurveyTable.h"
#include "data/SurveyFile.h"

#include <QString>
#include <gtest/gtest.h>
#include <vector>

// Writes the records as a survey file at path and returns the path.
inline QString writeSurvey(const QString &path, const std::vector<LoggerRecord> &records)
{
    TestContext tc;
    for (size_t i = 0; i < records.size(); ++i)
        tc.ctx->table.slot[int(i) + 1] = records[i];
    tc.ctx->table.surveyCount = int(records.size());
    EXPECT_EQ(writeSurveyFile(*tc.ctx, path, false, false), SurveyFileOk);
    return path;
}

// A logger at a location with one reading on date.
inline LoggerRecord loggerAt(qint32 serial, const QString &location, const QString &date)
{
    LoggerRecord r;
    r.serial = serial;
    r.gridRef = QStringLiteral("AA 1111 2222");
    r.comment2 = location;
    r.setReading(1, {date, QStringLiteral("N"), 30, 5});
    return r;
}
