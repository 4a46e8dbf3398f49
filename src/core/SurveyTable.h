#pragma once

#include "core/LoggerRecord.h"

#include <QString>
#include <vector>

class AppContext;

// Slots 0..7000 of the survey table. Room for every slot is set aside once, but a slot is
// made only when it is first written, so a small survey costs a small table and nothing is
// filled in at start-up. Slots never move, so a reference to one stays good while others
// are made. The transfer slot 7000 (also the last logger of a full survey) lives apart.
class SurveySlots
{
public:
    SurveySlots();

    LoggerRecord &operator[](int i)
    {
        if (i == TransferSlot)
            return m_transfer;
        if (size_t(i) >= m_made.size())
            make(i);
        return m_made[size_t(i)];
    }
    // A slot never written reads as an empty record.
    const LoggerRecord &operator[](int i) const;

    // Every slot, 0..7000, counts, made or not.
    static constexpr size_t size() { return size_t(TransferSlot) + 1; }
    // Slots 1..7000 become empty records; slot 0 stays.
    void clear();
    // Slots 1..6999 are dropped and their room is given back; slot 0 and the transfer slot
    // stay. References to slots end here.
    void release();

private:
    static constexpr int TransferSlot = 7000;
    void make(int i);

    std::vector<LoggerRecord> m_made; // slots 0..m_made.size() - 1, below the transfer slot
    LoggerRecord m_transfer;
};

// The hand-over area between the survey files, the survey windows and the merges: slots
// 1..surveyCount hold a survey in file order, slot 0 is scratch room and slot 7000 the
// transfer slot for one record.
struct SurveyTable
{
    static constexpr int Capacity = 7000;
    static constexpr int TransferSlot = 7000;
    static constexpr qint32 NoSerial = 99999999;

    SurveySlots slot;
    int surveyCount = 0;
    int surveyLineNumber = 0;     // lines read so far by the reader, for error messages
    bool receiverFileMode = false; // reading or writing a file of the field receiver
    QString headerText;           // first header line of a written survey
    QString versionTag = QStringLiteral("V5.");

    // The survey a window has copied in is no longer needed here: its slots are given back
    // and the table counts no loggers, so an open survey is not held twice.
    void release()
    {
        slot.release();
        surveyCount = 0;
    }
};

bool serialInSurveyTable(const SurveyTable &table, qint32 serial);

// Sets the header text and version tag of written surveys and leaves receiver mode.
void initSurveyModule(AppContext &ctx);
