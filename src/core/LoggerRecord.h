#pragma once

#include <QString>
#include <array>

// One reading of a logger: the night's date, its status (the language text of its letter),
// noise level and spread.
struct Reading
{
    QString date;
    QString status;
    qint16 level = 0;
    qint16 spread = 0;

    bool operator==(const Reading &) const = default;
};

// One logger of a survey with its reading history; reading 1 is the newest, reading 0 is
// scratch room that never reaches a file.
struct LoggerRecord
{
    static constexpr int NumHistories = 50;
    static constexpr int MaxUserComments = 255; // what a survey file keeps

    qint32 serial = 0;
    QString gridRef;
    QString comment1;
    QString comment2;
    QString deployed;
    QString received;
    std::array<Reading, NumHistories + 1> readings;
    QString userComments;

    bool operator==(const LoggerRecord &) const = default;
};
