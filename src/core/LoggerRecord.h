#pragma once

#include <QString>
#include <QStringList>
#include <array>

// One reading of a logger as texts and numbers: the night's date, its status (the language
// text of its letter), noise level and spread.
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
//
// A full survey holds 350,000 readings, so they are kept packed rather than as two texts
// each: a plain date "yyyy/mm/dd" as a number, and any other date text and every status
// text as an index into the record's own short list of texts. Every text reads back
// exactly as it was set.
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
    QString userComments;

    Reading reading(int k) const;
    void setReading(int k, const Reading &reading);

    QString readingDate(int k) const;
    QString readingStatus(int k) const;
    qint16 readingLevel(int k) const { return m_levels[size_t(k)]; }
    qint16 readingSpread(int k) const { return m_spreads[size_t(k)]; }
    void setReadingDate(int k, const QString &date);
    void setReadingStatus(int k, const QString &status);
    void setReadingLevel(int k, qint16 level) { m_levels[size_t(k)] = level; }
    void setReadingSpread(int k, qint16 spread) { m_spreads[size_t(k)] = spread; }

    // The file side's quick road for dates. A date of ten characters "dddd/dd/dd" (digits)
    // is taken as a number; false, with nothing set, for any other text.
    bool setPlainReadingDate(int k, const char *tenCharacters);
    // The date's digits as the number yyyymmdd when it is a plain date; -1 otherwise.
    int plainReadingDate(int k) const;

    // Readings 1..49 move to 2..50 (the oldest falls off) and the reading takes place 1.
    void pushReading(const Reading &newest);
    // Readings 1..50 become empty; reading 0 stays.
    void clearHistory();

    bool operator==(const LoggerRecord &other) const;

private:
    using Slots = std::array<qint16, NumHistories + 1>;

    int textIndex(const QString &text);
    void compactTexts();

    // 0: empty; oddDate | i: m_texts[i]; otherwise 1 + yyyymmdd.
    std::array<quint32, NumHistories + 1> m_dates{};
    Slots m_levels{};
    Slots m_spreads{};
    // 0: empty; otherwise 1 + the index into m_texts.
    std::array<quint8, NumHistories + 1> m_statuses{};
    QStringList m_texts;
};
