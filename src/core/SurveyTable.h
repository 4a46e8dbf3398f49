#pragma once

#include "core/LoggerRecord.h"

#include <QString>
#include <vector>

class AppContext;

// The hand-over area between the survey files, the survey windows and the merges: slots
// 1..surveyCount hold a survey in file order, slot 0 is scratch room and slot 7000 the
// transfer slot for one record.
struct SurveyTable
{
    static constexpr int Capacity = 7000;
    static constexpr int TransferSlot = 7000;
    static constexpr qint32 NoSerial = 99999999;

    SurveyTable() : slot(Capacity + 1) {}

    std::vector<LoggerRecord> slot;
    int surveyCount = 0;
    int surveyLineNumber = 0;     // lines read so far by the reader, for error messages
    bool receiverFileMode = false; // reading or writing a file of the field receiver
    QString headerText;           // first header line of a written survey
    QString versionTag = QStringLiteral("V5.");
};

bool serialInSurveyTable(const SurveyTable &table, qint32 serial);

// Sets the header text and version tag of written surveys and leaves receiver mode.
void initSurveyModule(AppContext &ctx);
