/*
 * Packs a logger's readings into fixed arrays indexed by slot 0..NumHistories. Dates are kept as
 * numbers or as indexes into the record's text list, and statuses as one-byte indexes into that
 * same list. Setters add texts through textIndex, which reuses an equal text. Once the list is
 * long, textIndex rebuilds it from only the texts the slots still name. Getters turn the numbers
 * back into text, so equality compares decoded texts wherever the stored encodings may differ.
 */
#include "core/LoggerRecord.h"

namespace {

// The high bit marks a date kept as text. A plain date is stored as yyyymmdd + 1, at most
// 100000000, so it never reaches that bit.
constexpr quint32 oddDate = 0x80000000u;
// Dropped texts are swept out once the list reaches this length; 102 texts at the most are
// in use (51 dates and 51 statuses), so status indexes always fit their byte.
constexpr int sweepAt = 200;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

Reading LoggerRecord::reading(int k) const
{
    return {readingDate(k), readingStatus(k), readingLevel(k), readingSpread(k)};
}

void LoggerRecord::setReading(int k, const Reading &reading)
{
    setReadingDate(k, reading.date);
    setReadingStatus(k, reading.status);
    setReadingLevel(k, reading.level);
    setReadingSpread(k, reading.spread);
}

QString LoggerRecord::readingDate(int k) const
{
    const quint32 d = m_dates[size_t(k)];
    if (d == 0)
        return QString();
    if (d & oddDate)
        return m_texts.at(qsizetype(d & ~oddDate));
    // Digits are written from the right into every place except 4 and 7; n = 12345678 reads back
    // as "1234/56/78".
    const quint32 n = d - 1;
    char16_t text[10] = {};
    quint32 v = n;
    for (int i : {9, 8, 6, 5, 3, 2, 1, 0}) {
        text[i] = char16_t(u'0' + v % 10);
        v /= 10;
    }
    text[4] = text[7] = u'/';
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

int LoggerRecord::plainReadingDate(int k) const
{
    const quint32 d = m_dates[size_t(k)];
    // Text dates and empty slots both give -1, so callers take the numeric path only for plain
    // dates.
    return (d == 0 || (d & oddDate)) ? -1 : int(d - 1);
}

bool LoggerRecord::setPlainReadingDate(int k, const char *s)
{
    // All ten characters are read, so s must hold at least ten. The first misplaced slash or
    // non-digit returns before anything is stored; "1234/56/78" is stored as 12345679.
    quint32 n = 0;
    for (int i = 0; i < 10; ++i) {
        if (i == 4 || i == 7) {
            if (s[i] != '/')
                return false;
        } else if (isDigit(s[i])) {
            n = n * 10 + quint32(s[i] - '0');
        } else {
            return false;
        }
    }
    m_dates[size_t(k)] = n + 1;
    return true;
}

void LoggerRecord::setReadingDate(int k, const QString &date)
{
    if (date.isEmpty()) {
        m_dates[size_t(k)] = 0;
        return;
    }
    // Only a ten-character all-ASCII text is tried as a plain date. The first non-ASCII character
    // stops the copy, and the text is then kept as text.
    if (date.size() == 10) {
        char ascii[10];
        bool plain = true;
        for (int i = 0; i < 10 && plain; ++i) {
            const char16_t c = date[i].unicode();
            plain = c < 0x80;
            ascii[i] = char(c);
        }
        if (plain && setPlainReadingDate(k, ascii))
            return;
    }
    m_dates[size_t(k)] = 0; // not in use while the list may be swept
    m_dates[size_t(k)] = oddDate | quint32(textIndex(date));
}

QString LoggerRecord::readingStatus(int k) const
{
    const quint8 s = m_statuses[size_t(k)];
    return s == 0 ? QString() : m_texts.at(s - 1);
}

void LoggerRecord::setReadingStatus(int k, const QString &status)
{
    // The slot is cleared before textIndex runs, so a sweep triggered there does not keep this
    // slot's old status. Index + 1 is stored so that 0 can mean empty.
    m_statuses[size_t(k)] = 0;
    if (!status.isEmpty())
        m_statuses[size_t(k)] = quint8(textIndex(status) + 1);
}

int LoggerRecord::textIndex(const QString &text)
{
    // A linear search stays cheap because sweeps keep the list at no more than sweepAt texts.
    const qsizetype at = m_texts.indexOf(text);
    if (at >= 0)
        return int(at);
    // Sweeping happens before the append, so the new text's index is taken in the compacted list.
    if (m_texts.size() >= sweepAt)
        compactTexts();
    if (m_texts.isEmpty())
        m_texts.reserve(4);
    m_texts.append(text);
    return int(m_texts.size() - 1);
}

void LoggerRecord::compactTexts()
{
    QStringList kept;
    auto keep = [&](const QString &t) {
        qsizetype at = kept.indexOf(t);
        if (at < 0) {
            kept.append(t);
            at = kept.size() - 1;
        }
        return quint32(at);
    };
    // Every slot, including 0, is walked. Each text still named is kept once, in first-seen order,
    // and every index is rewritten to its new place.
    for (size_t k = 0; k < m_dates.size(); ++k) {
        if (m_dates[k] & oddDate)
            m_dates[k] = oddDate | keep(m_texts.at(qsizetype(m_dates[k] & ~oddDate)));
        if (m_statuses[k] != 0)
            m_statuses[k] = quint8(keep(m_texts.at(m_statuses[k] - 1)) + 1);
    }
    m_texts = std::move(kept);
}

void LoggerRecord::pushReading(const Reading &newest)
{
    // The packed fields move as they are: the texts they name stay in the list.
    for (size_t k = NumHistories; k >= 2; --k) {
        m_dates[k] = m_dates[k - 1];
        m_levels[k] = m_levels[k - 1];
        m_spreads[k] = m_spreads[k - 1];
        m_statuses[k] = m_statuses[k - 1];
    }
    setReading(1, newest);
}

void LoggerRecord::clearHistory()
{
    for (size_t k = 1; k < m_dates.size(); ++k) {
        m_dates[k] = 0;
        m_levels[k] = 0;
        m_spreads[k] = 0;
        m_statuses[k] = 0;
    }
    // When slot 0 names no text, nothing refers to the list any longer and it is emptied outright;
    // otherwise it is compacted to keep slot 0's texts.
    if (m_dates[0] == 0 && m_statuses[0] == 0)
        m_texts.clear();
    else
        compactTexts();
}

bool LoggerRecord::operator==(const LoggerRecord &o) const
{
    // Levels and spreads are compared as whole arrays, slot 0 included, like the dates and
    // statuses below.
    if (serial != o.serial || gridRef != o.gridRef || comment1 != o.comment1 || comment2 != o.comment2
        || deployed != o.deployed || received != o.received || userComments != o.userComments
        || m_levels != o.m_levels || m_spreads != o.m_spreads)
        return false;
    for (int k = 0; k <= NumHistories; ++k) {
        // Equal plain dates are equal numbers; texts are compared only where one is odd.
        const bool plainBoth = !(m_dates[size_t(k)] & oddDate) && !(o.m_dates[size_t(k)] & oddDate);
        // Text dates are compared as decoded text, because equal texts can sit at different
        // indexes in two records' lists.
        if (plainBoth ? m_dates[size_t(k)] != o.m_dates[size_t(k)] : readingDate(k) != o.readingDate(k))
            return false;
        if (readingStatus(k) != o.readingStatus(k))
            return false;
    }
    return true;
}
