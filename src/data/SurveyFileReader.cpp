// The survey file reader. It works on the file's bytes and turns only the fields it keeps
// into text, so a full 7000-logger survey reads in a few tens of milliseconds.

#include "data/SurveyFile.h"

#include "core/AppContext.h"
#include "core/StatusLetters.h"
#include "data/Cp1252.h"
#include "data/FieldChecks.h"
#include "data/SafeFile.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <optional>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using Bytes = std::string_view;

constexpr int progressEvery = 250; // status-bar updates while reading
constexpr Bytes receiverColumnStart = "\"Serial , GridRef";

QString text(Bytes b)
{
    return Cp1252::decode(b);
}

inline bool sameText(Bytes b, const QString &s)
{
    if (qsizetype(b.size()) != s.size())
        return false;
    const char16_t *u = reinterpret_cast<const char16_t *>(s.constData());
    for (size_t i = 0; i < b.size(); ++i) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c != u[i] && Cp1252::decodeByte(c) != u[i])
            return false;
    }
    return true;
}

// Hands out shared copies of texts that repeat: a survey's loggers are read on the same
// nights, so a reading's date mostly equals the same reading of the logger before, and the
// status letters are few. Sharing saves an allocation per field and memory for the table.
class TextReuse
{
public:
    // Sets target to the text of b. A target that already holds it is left alone (a survey
    // read again, or one of a neighbouring district read on the same nights), which spares
    // the reference counting of an assignment.
    void assign(QString &target, Bytes b, const QString &likely)
    {
        if (!sameText(b, target))
            target = get(b, likely);
    }

    QString get(Bytes b, const QString &likely)
    {
        if (b.empty())
            return QString();
        if (sameText(b, likely))
            return likely;
        for (const QString &r : m_recent) {
            if (sameText(b, r))
                return r;
        }
        QString copy = text(b);
        m_recent[m_next] = copy;
        m_next = (m_next + 1) % recentCount;
        return copy;
    }

private:
    static constexpr int recentCount = 4;
    QString m_recent[recentCount];
    int m_next = 0;
};

// Walks the lines of a file, reading it a block at a time so that a survey never sits in
// memory twice; CR, LF and CR LF each end a line. A line stays valid until the next call.
class LineReader
{
public:
    explicit LineReader(QIODevice &file) : m_file(file) {}

    bool atEnd()
    {
        if (m_pos >= size_t(m_buf.size()) && !m_eof)
            refill();
        return m_pos >= size_t(m_buf.size());
    }
    // Whether reading the file failed (rather than ended).
    bool failed() const { return m_failed; }

    Bytes next()
    {
        for (;;) {
            const char *base = m_buf.constData();
            const size_t n = size_t(m_buf.size());
            const void *lf = std::memchr(base + m_pos, '\n', n - m_pos);
            size_t end = lf ? size_t(static_cast<const char *>(lf) - base) : n;
            const void *cr = std::memchr(base + m_pos, '\r', end - m_pos);
            if (cr)
                end = size_t(static_cast<const char *>(cr) - base);
            // Without a line end in the block, or with a CR that may be the first half of a
            // CR LF split between blocks, the next block decides.
            const bool open = (!lf && !cr) || (cr && end + 1 == n);
            if (open && !m_eof) {
                refill();
                continue;
            }
            size_t after = end;
            if (after < n)
                after += (base[after] == '\r' && after + 1 < n && base[after + 1] == '\n') ? 2 : 1;
            const Bytes line(base + m_pos, end - m_pos);
            m_pos = after;
            return line;
        }
    }

private:
    static constexpr qint64 blockSize = 1 << 20;

    void refill()
    {
        m_buf.remove(0, qsizetype(m_pos));
        m_pos = 0;
        const qsizetype kept = m_buf.size();
        m_buf.resize(kept + blockSize);
        const qint64 got = m_file.read(m_buf.data() + kept, blockSize);
        m_buf.resize(kept + std::max<qint64>(got, 0));
        if (got <= 0) {
            m_eof = true;
            m_failed = got < 0;
        }
    }

    QIODevice &m_file;
    QByteArray m_buf;
    size_t m_pos = 0;
    bool m_eof = false;
    bool m_failed = false;
};

size_t skipBlanks(Bytes line, size_t i)
{
    while (i < line.size() && line[i] == ' ')
        ++i;
    return i;
}

// Whether a field can begin at i: what the writer puts there is a quote, a number, another
// comma or the line end. A quote inside a text followed by a comma and a word is not a
// field's end.
bool startsField(Bytes line, size_t i)
{
    i = skipBlanks(line, i);
    if (i >= line.size())
        return true;
    const char c = line[i];
    return c == '"' || c == ',' || c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9');
}

// Takes the fields of a line one after another, splitting at its commas. A field that opens
// with a double quote runs to the quote that is followed by a comma and the start of another
// field, or by the line end, so commas inside quoted texts stay in their field; a quoted
// field that never closes ends at its next comma. One pass, no list of fields: a survey
// line has over two hundred.
class FieldCursor
{
public:
    explicit FieldCursor(Bytes line) : m_line(line) {}

    bool atEnd() const { return m_done; }

    // The next field as it stands in the line; past the last one, the empty field.
    Bytes next()
    {
        Bytes field;
        take(field);
        return field;
    }

    // The rest of the line from the next field on; empty past the last field.
    Bytes rest() const { return m_done ? Bytes() : m_line.substr(m_pos); }
    // Passes over n characters of rest() that end with a field: at a comma (counted in n)
    // or at the line end.
    void skip(size_t n)
    {
        m_pos += n;
        if (m_pos > m_line.size() || (n > 0 && m_line[m_pos - 1] != ','))
            m_done = true;
    }

    // The next field, or false when the line has no more.
    bool take(Bytes &field)
    {
        if (m_done) {
            field = Bytes();
            return false;
        }
        const char *p = m_line.data();
        const size_t n = m_line.size();
        const size_t start = m_pos;
        size_t comma = n + 1; // not found yet
        const size_t first = skipBlanks(m_line, start);
        if (first < n && p[first] == '"') {
            for (size_t q = first + 1; q < n; ++q) {
                if (p[q] != '"')
                    continue;
                const size_t after = skipBlanks(m_line, q + 1);
                if (after == n || (p[after] == ',' && startsField(m_line, after + 1))) {
                    comma = after;
                    break;
                }
            }
        }
        if (comma > n) {
            // Fields are short: a plain loop beats a library search call per field.
            comma = start;
            while (comma < n && p[comma] != ',')
                ++comma;
        }
        field = Bytes(p + start, comma - start);
        if (comma >= n)
            m_done = true;
        else
            m_pos = comma + 1;
        return true;
    }

private:
    Bytes m_line;
    size_t m_pos = 0;
    bool m_done = false;
};

bool isQuoted(Bytes token)
{
    return !token.empty() && token.front() == '"' && token.back() == '"';
}

// One field as a survey line holds it: blanks trimmed, one opening and one closing quote
// removed, cut to maxLength characters (-1: whole).
inline Bytes fieldText(Bytes t, int maxLength = -1)
{
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    if (!t.empty() && t.front() == '"')
        t.remove_prefix(1);
    if (!t.empty() && t.back() == '"')
        t.remove_suffix(1);
    if (maxLength >= 0 && t.size() > size_t(maxLength))
        t = t.substr(0, size_t(maxLength));
    return t;
}

// The leading number of a field; plain digits, as files hold them, take the quick road.
qint64 number(Bytes b)
{
    if (!b.empty() && b.size() <= 9) {
        qint64 value = 0;
        bool plain = true;
        for (const char c : b) {
            if (c < '0' || c > '9') {
                plain = false;
                break;
            }
            value = value * 10 + (c - '0');
        }
        if (plain)
            return value;
    }
    return leadingInteger(text(b));
}

QStringList headerItems(Bytes line)
{
    QStringList items;
    FieldCursor fields(line);
    for (Bytes t; fields.take(t);)
        items.append(text(fieldText(t)));
    return items;
}

class RecordParser
{
public:
    RecordParser(AppContext &ctx, bool csvLayout)
        : m_ctx(ctx), m_csvLayout(csvLayout)
    {
    }

    // previous: the record read just before, whose texts are likely to repeat.
    void parse(Bytes line, LoggerRecord &rec, const LoggerRecord &previous)
    {
        FieldCursor fields(line);
        const Bytes serial = fields.next();
        Bytes gridRef = fields.next();
        Bytes comment1 = fields.next();
        Bytes comment2 = fields.next();
        // An unquoted fourth field is a position written as bare numbers: it is joined with
        // the two fields after it, with points between them.
        if (!comment2.empty() && !isQuoted(comment2)) {
            m_joined.assign(comment2);
            for (int k = 0; k < 2 && !fields.atEnd(); ++k) {
                m_joined += '.';
                m_joined += fields.next();
            }
            comment2 = m_joined;
        }
        for (Bytes *t : {&gridRef, &comment1}) {
            if (t->size() >= 2 && t->substr(0, 2) == "\"\"" && t->substr(t->size() - 2) == "\"\"")
                *t = t->substr(1, t->size() - 2);
        }

        rec.serial = qint32(number(fieldText(serial, 8)));
        rec.gridRef = text(fieldText(gridRef, 13));
        rec.comment1 = text(fieldText(comment1));
        rec.comment2 = text(fieldText(comment2));
        m_dates.assign(rec.deployed, fieldText(fields.next(), 10), previous.deployed);
        m_times.assign(rec.received, fieldText(fields.next(), 10), previous.received);
        if (m_csvLayout)
            rec.userComments = text(fieldText(fields.next(), LoggerRecord::MaxUserComments));

        // A reading is taken when all four of its fields are on the line; the first
        // incomplete one ends the history.
        rec.clearHistory();
        for (int k = 1; k <= LoggerRecord::NumHistories; ++k) {
            if (quickReading(fields, rec, k))
                continue;
            const FieldCursor before = fields;
            Bytes date, status, level, spread;
            if (!fields.take(date) || !fields.take(status) || !fields.take(level) || !fields.take(spread)) {
                fields = before;
                break;
            }
            const Bytes d = fieldText(date, 10);
            if (d.size() != 10 || !rec.setPlainReadingDate(k, d.data()))
                rec.setReadingDate(k, text(d));
            const Bytes s = fieldText(status);
            if (!s.empty())
                rec.setReadingStatus(k, m_ctx.table.receiverFileMode ? statusText(s) : m_statuses.get(s, QString()));
            rec.setReadingLevel(k, qint16(number(fieldText(level, 2))));
            rec.setReadingSpread(k, qint16(number(fieldText(spread, 2))));
        }
        if (!m_csvLayout)
            rec.userComments = text(fieldText(fields.next(), LoggerRecord::MaxUserComments));
    }

private:
    // A reading in the writer's own shape, "yyyy/mm/dd","S",level,spread with one- or
    // two-digit numbers, read in one step: it is what almost every line holds. False, with
    // nothing taken, for anything else, which the field-by-field road then reads.
    bool quickReading(FieldCursor &fields, LoggerRecord &rec, int k)
    {
        const Bytes r = fields.rest();
        // The date, its quote and comma, and the status's opening quote.
        if (r.size() < 18 || r[0] != '"' || r[11] != '"' || r[12] != ',' || r[13] != '"')
            return false;
        size_t i = 14;
        Bytes status;
        if (r[i] != '"') {
            if (!std::isalpha(static_cast<unsigned char>(r[i])) || r[i + 1] != '"')
                return false;
            status = r.substr(i, 1);
            ++i;
        }
        i += 1; // the closing quote
        if (r[i] != ',')
            return false;
        ++i;
        qint16 numbers[2];
        for (int n = 0; n < 2; ++n) {
            if (i >= r.size() || !isDigit(r[i]))
                return false;
            int v = r[i++] - '0';
            if (i < r.size() && isDigit(r[i]))
                v = v * 10 + (r[i++] - '0');
            const bool last = i >= r.size();
            if (last ? n == 0 : r[i] != ',')
                return false;
            numbers[n] = qint16(v);
            if (!last)
                ++i;
        }
        if (!rec.setPlainReadingDate(k, r.data() + 1))
            return false;
        if (!status.empty())
            rec.setReadingStatus(k, m_ctx.table.receiverFileMode ? statusText(status) : m_statuses.get(status, QString()));
        rec.setReadingLevel(k, numbers[0]);
        rec.setReadingSpread(k, numbers[1]);
        fields.skip(i);
        return true;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // Receiver files carry bare letters; readings hold the language text of the letter.
    QString statusText(Bytes status)
    {
        const QString key = text(status);
        auto it = m_statusTexts.constFind(key);
        if (it == m_statusTexts.constEnd())
            it = m_statusTexts.insert(key, statusLetterText(m_ctx, key));
        return it.value();
    }

    AppContext &m_ctx;
    bool m_csvLayout;
    std::string m_joined;
    TextReuse m_dates;
    TextReuse m_times;
    TextReuse m_statuses;
    QHash<QString, QString> m_statusTexts;
};

// The file layout every survey shares, walked line by line: the header lines (a column
// line other than the receiver's handed to columns), then each record line handed to
// record with its number among the records. progress hears of the line number
// now and then, and with -1 once the record lines are over. Both readers go through here,
// so a file gives the same result code whichever of them reads it; count is set on success.
template <class Columns, class Record, class Progress>
int walkSurvey(const QString &path, int &lineNumber, int &count, Columns columns, Record record, Progress progress)
{
    lineNumber = 0;
    if (!fileExists(path))
        return SurveyFileMissing;
    // A pipe would block the program and a device might never end: only files are read.
    if (isSpecialFile(path))
        return SurveyFileReadFailure;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SurveyFileReadFailure;
    // Read, not mapped: a file another program shortens while it is mapped would bring the
    // program down.
    LineReader lines(file);
    if (lines.atEnd())
        return SurveyFileReadFailure;
    const Bytes header = lines.next();
    ++lineNumber;
    if (header.find('V') != Bytes::npos) {
        if (lines.atEnd())
            return SurveyFileNoRecords;
        Bytes columnLine = lines.next();
        ++lineNumber;
        if (columnLine.empty() && !lines.atEnd()) {
            columnLine = lines.next();
            ++lineNumber;
        }
        if (columnLine.substr(0, receiverColumnStart.size()) == receiverColumnStart) {
            // The receiver form puts its reading titles on a third header line.
            if (!lines.atEnd()) {
                lines.next();
                ++lineNumber;
            }
        } else {
            columns(columnLine);
        }
        if (lines.atEnd())
            return SurveyFileNoRecords;
    }

    int n = 0;
    while (!lines.atEnd()) {
        const Bytes line = lines.next();
        ++lineNumber;
        if (lineNumber % progressEvery == 0)
            progress(lineNumber);
        if (line.empty())
            continue;
        if (++n > SurveyTable::Capacity) {
            progress(-1);
            return SurveyFileReadFailure;
        }
        record(line, n);
    }
    progress(-1);
    if (lines.failed())
        return SurveyFileReadFailure;
    // Only blank lines after the header are no survey either: a file that opened as an empty
    // survey would, once saved, no longer open at all.
    if (n == 0)
        return SurveyFileNoRecords;
    count = n;
    return SurveyFileOk;
}

} // namespace

int readSurveyFile(AppContext &ctx, const QString &path)
{
    SurveyTable &table = ctx.table;
    bool csvLayout = false;
    const QString progress = ctx.langText(155);
    std::optional<RecordParser> parser;
    int count = 0;
    const int result = walkSurvey(
        path, table.surveyLineNumber, count,
        [&](Bytes columns) {
            // An export carries the additional-information title before the reading titles.
            const QStringList items = headerItems(columns);
            csvLayout = items.size() > 6 && items[6] == ctx.langText(500);
        },
        [&](Bytes line, int n) {
            if (!parser)
                parser.emplace(ctx, csvLayout);
            parser->parse(line, table.slot[n], table.slot[n > 1 ? n - 1 : 0]);
            // Records are kept whatever their content; from now on the user is not stopped by it.
            ctx.settings.ignoreFileErrs = true;
        },
        [&](int lineNumber) {
            ctx.setStatusText(lineNumber < 0 ? QString() : progress + QString::number(lineNumber));
        });
    if (result == SurveyFileOk)
        table.surveyCount = count;
    return result;
}

int readSurveySerials(const QString &path, std::vector<qint32> &serials)
{
    serials.clear();
    int lineNumber = 0;
    int count = 0;
    return walkSurvey(
        path, lineNumber, count, [](Bytes) {},
        [&](Bytes line, int) {
            // The serial as the full reader takes it: the first field, cut to eight characters.
            serials.push_back(qint32(number(fieldText(FieldCursor(line).next(), 8))));
        },
        [](int) {});
}
