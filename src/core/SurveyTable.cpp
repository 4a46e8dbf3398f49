/*
 * Sets the survey table up for writing, looks serials up in it, and keeps its slots in a vector
 * grown on first write, with the transfer slot apart.
 */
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
    // Only slots 1..surveyCount are searched; slot 0 and the transfer slot are not.
    for (int i = 1; i <= table.surveyCount; ++i) {
        if (table.slot[i].serial == serial)
            return true;
    }
    return false;
}

SurveySlots::SurveySlots()
{
    static_assert(TransferSlot == SurveyTable::TransferSlot && TransferSlot == SurveyTable::Capacity);
    // Reserved, not made: the pages of slots never written are never touched.
    m_made.reserve(size_t(TransferSlot));
    // Slot 0, the scratch slot, is made here so that clear and release can always keep it.
    m_made.emplace_back();
}

const LoggerRecord &SurveySlots::operator[](int i) const
{
    if (i == TransferSlot)
        return m_transfer;
    if (size_t(i) < m_made.size())
        return m_made[size_t(i)];
    static const LoggerRecord never;
    return never;
}

void SurveySlots::make(int i)
{
    Q_ASSERT(i >= 0 && i < TransferSlot);
    m_made.resize(size_t(i) + 1);
}

void SurveySlots::clear()
{
    m_transfer = LoggerRecord();
    m_made.resize(1);
}

void SurveySlots::release()
{
    // Slot 0 is moved out before the swap frees the room, then is put back as the only slot.
    LoggerRecord scratch = std::move(m_made.front());
    std::vector<LoggerRecord>().swap(m_made);
    m_made.reserve(size_t(TransferSlot));
    m_made.push_back(std::move(scratch));
}
