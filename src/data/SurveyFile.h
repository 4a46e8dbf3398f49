#pragma once

#include <QString>
#include <vector>

class AppContext;

// Result codes of the survey file reader and writer.
enum SurveyFileResult : int {
    SurveyFileOk = 0,
    SurveyFileMissing = 2,
    SurveyFileReadFailure = 3,
    SurveyFileWriteFailure = 4,
    SurveyFileNoRecords = 7,
};

// Reads a survey file (program form, export or receiver form) into slots 1..n of the survey
// table and sets surveyCount. On a failure surveyCount keeps its previous value.
int readSurveyFile(AppContext &ctx, const QString &path);

// Reads only the serial numbers of a survey file's loggers, in file order, into serials,
// leaving the survey table alone. Its result code is the one readSurveyFile gives for the
// same file, and the serials are the ones it would store: for searching many files quickly.
int readSurveySerials(const QString &path, std::vector<qint32> &serials);

// Writes slots 1..surveyCount. receiverHeader: the three header lines of the field receiver;
// csvLayout: the export layout with the additional information after Received. The file is
// replaced only when all of it has been written.
int writeSurveyFile(AppContext &ctx, const QString &path, bool receiverHeader, bool csvLayout);

// The message for a result code, with the line the reader stopped at when withLine is set.
QString surveyFileErrorText(AppContext &ctx, int code, bool withLine);
