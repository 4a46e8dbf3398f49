#include "data/SurveyFile.h"

#include "app/AppContext.h"
#include "app/StatusLetters.h"
#include "data/Cp1252.h"
#include "data/FieldChecks.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <vector>

namespace {

constexpr int progressEvery = 250; // status-bar updates while reading or writing
constexpr int maxUserComments = 255;
const QLatin1String receiverTitle("Varnel Environmental Ambulator V1.00");
const QLatin1String receiverColumnStart("\"Serial , GridRef");

// Hands out one shared copy of each distinct text: the dates and status letters of a
// survey repeat thousands of times, and sharing them saves both time and memory.
class StringPool
{
public:
    QString get(QStringView text)
    {
        if (text.isEmpty())
            return QString();
        auto it = m_strings.constFind(text);
        if (it != m_strings.constEnd())
            return it.value();
        const QString copy = text.toString();
        m_strings.insert(QStringView(copy), copy); // the key views the stored copy's buffer
        return copy;
    }

private:
    QHash<QStringView, QString> m_strings;
};

// Walks the lines of a decoded file; CR, LF and CR LF each end a line.
class LineReader
{
public:
    explicit LineReader(QStringView text) : m_text(text) {}
    bool atEnd() const { return m_pos >= m_text.size(); }
    QStringView next()
    {
        const qsizetype start = m_pos;
        qsizetype i = start;
        while (i < m_text.size() && m_text[i] != u'\n' && m_text[i] != u'\r')
            ++i;
        const QStringView line = m_text.mid(start, i - start);
        if (i < m_text.size())
            i += (m_text[i] == u'\r' && i + 1 < m_text.size() && m_text[i + 1] == u'\n') ? 2 : 1;
        m_pos = i;
        return line;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

qsizetype skipBlanks(QStringView line, qsizetype i)
{
    while (i < line.size() && line[i] == u' ')
        ++i;
    return i;
}

// Whether a field can begin at i: what the writer puts there is a quote, a number, another
// comma or the line end. A quote inside a text followed by a comma and a word is not a
// field's end.
bool startsField(QStringView line, qsizetype i)
{
    i = skipBlanks(line, i);
    if (i >= line.size())
        return true;
    const QChar c = line[i];
    return c == u'"' || c == u',' || c == u'-' || c == u'+' || c == u'.' || c.isDigit();
}

// Splits a line at its commas. A field that opens with a double quote runs to the quote
// that is followed by a comma and the start of another field, or by the line end, so commas
// inside quoted texts stay in their field; a quoted field that never closes is split at
// its next comma.
void splitFields(QStringView line, std::vector<QStringView> &tokens)
{
    tokens.clear();
    qsizetype start = 0;
    for (;;) {
        qsizetype comma = -1;
        const qsizetype first = skipBlanks(line, start);
        if (first < line.size() && line[first] == u'"') {
            for (qsizetype q = line.indexOf(u'"', first + 1); q >= 0; q = line.indexOf(u'"', q + 1)) {
                const qsizetype after = skipBlanks(line, q + 1);
                if (after == line.size()) {
                    comma = line.size();
                    break;
                }
                if (line[after] == u',' && startsField(line, after + 1)) {
                    comma = after;
                    break;
                }
            }
        }
        if (comma < 0) {
            comma = line.indexOf(u',', start);
            if (comma < 0)
                comma = line.size();
        }
        tokens.push_back(line.mid(start, comma - start));
        if (comma >= line.size())
            return;
        start = comma + 1;
    }
}

bool isQuoted(QStringView token)
{
    return token.startsWith(u'"') && token.endsWith(u'"');
}

// One field as a survey line holds it: blanks trimmed, one opening and one closing quote
// removed, cut to maxLength characters (-1: whole).
QStringView fieldText(QStringView token, qsizetype maxLength = -1)
{
    QStringView t = token;
    while (!t.isEmpty() && t.front() == u' ')
        t = t.mid(1);
    while (!t.isEmpty() && t.back() == u' ')
        t.chop(1);
    if (t.startsWith(u'"'))
        t = t.mid(1);
    if (t.endsWith(u'"'))
        t.chop(1);
    if (maxLength >= 0 && t.size() > maxLength)
        t = t.left(maxLength);
    return t;
}

// Items of a header line, each as fieldText gives it.
QStringList headerItems(QStringView line)
{
    std::vector<QStringView> tokens;
    splitFields(line, tokens);
    QStringList items;
    for (QStringView t : tokens)
        items.append(fieldText(t).toString());
    return items;
}

class RecordParser
{
public:
    RecordParser(AppContext &ctx, bool csvLayout)
        : m_ctx(ctx), m_csvLayout(csvLayout)
    {
        m_tokens.reserve(4 * LoggerRecord::NumHistories + 16);
    }

    void parse(QStringView line, LoggerRecord &rec)
    {
        splitFields(line, m_tokens);
        // An unquoted fourth field followed by two more is a position written as three bare
        // numbers: they are joined with points into one field.
        if (m_tokens.size() > 3 && !m_tokens[3].isEmpty() && !isQuoted(m_tokens[3])) {
            m_joined = m_tokens[3].toString();
            for (int k = 4; k <= 5 && k < int(m_tokens.size()); ++k)
                m_joined += u'.' + m_tokens[k].toString();
            m_tokens[3] = m_joined;
            m_tokens.erase(m_tokens.begin() + 4, m_tokens.begin() + std::min<qsizetype>(6, m_tokens.size()));
        }
        for (int k = 1; k <= 2 && k < int(m_tokens.size()); ++k) {
            QStringView &t = m_tokens[k];
            if (t.startsWith(u"\"\"") && t.endsWith(u"\"\"") && t.size() >= 2)
                t = t.mid(1, t.size() - 2);
        }

        const int fixedFields = m_csvLayout ? 7 : 6;
        const int highest = int(m_tokens.size()) - 1;
        const int readings = std::clamp((highest - (fixedFields - 1)) / 4, 0, int(LoggerRecord::NumHistories));

        m_next = 0;
        rec.serial = qint32(leadingInteger(field(8)));
        rec.gridRef = field(13).toString();
        rec.comment1 = field().toString();
        rec.comment2 = field().toString();
        rec.deployed = m_pool.get(field(10));
        rec.received = m_pool.get(field(10));
        if (m_csvLayout)
            rec.userComments = field(maxUserComments).toString();
        for (int k = 1; k <= LoggerRecord::NumHistories; ++k) {
            Reading &r = rec.readings[k];
            if (k > readings) {
                r = Reading();
                continue;
            }
            r.date = m_pool.get(field(10));
            const bool last = m_next == int(m_tokens.size()) - 1;
            const QStringView status = last ? QStringView() : field();
            if (last)
                ++m_next;
            r.status = m_ctx.table.receiverFileMode ? statusText(status) : m_pool.get(status);
            r.level = qint16(leadingInteger(field(2)));
            r.spread = qint16(leadingInteger(field(2)));
        }
        if (!m_csvLayout)
            rec.userComments = field(maxUserComments).toString();
    }

private:
    QStringView field(qsizetype maxLength = -1)
    {
        if (m_next >= int(m_tokens.size()))
            return QStringView();
        return fieldText(m_tokens[m_next++], maxLength);
    }

    QString statusText(QStringView status)
    {
        auto it = m_statusTexts.constFind(status.toString());
        if (it != m_statusTexts.constEnd())
            return it.value();
        const QString key = status.toString();
        const QString text = statusLetterText(m_ctx, key);
        m_statusTexts.insert(key, text);
        return text;
    }

    AppContext &m_ctx;
    bool m_csvLayout;
    std::vector<QStringView> m_tokens;
    QString m_joined;
    int m_next = 0;
    StringPool m_pool;
    QHash<QString, QString> m_statusTexts;
};

} // namespace

int readSurveyFile(AppContext &ctx, const QString &path)
{
    SurveyTable &table = ctx.table;
    table.surveyLineNumber = 0;
    if (!fileExists(path))
        return SurveyFileMissing;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SurveyFileReadFailure;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.isEmpty())
        return SurveyFileReadFailure;
    file.close();

    const QString text = Cp1252::decode(bytes);
    LineReader lines(text);

    const QStringView header = lines.next();
    ++table.surveyLineNumber;
    bool csvLayout = false;
    if (header.contains(u'V')) {
        if (lines.atEnd())
            return SurveyFileNoRecords;
        QStringView columns = lines.next();
        ++table.surveyLineNumber;
        if (columns.isEmpty() && !lines.atEnd()) {
            columns = lines.next();
            ++table.surveyLineNumber;
        }
        if (columns.startsWith(receiverColumnStart)) {
            // The receiver form puts its reading titles on a third header line.
            if (!lines.atEnd()) {
                lines.next();
                ++table.surveyLineNumber;
            }
        } else {
            // An export carries the additional-information title before the reading titles.
            const QStringList items = headerItems(columns);
            csvLayout = items.size() > 6 && items[6] == ctx.langText(500);
        }
        if (lines.atEnd())
            return SurveyFileNoRecords;
    }

    const QString progress = ctx.langText(155);
    RecordParser parser(ctx, csvLayout);
    int count = 0;
    while (!lines.atEnd()) {
        const QStringView line = lines.next();
        ++table.surveyLineNumber;
        if (table.surveyLineNumber % progressEvery == 0)
            ctx.setStatusText(progress + QString::number(table.surveyLineNumber));
        if (line.isEmpty())
            continue;
        if (++count > SurveyTable::Capacity) {
            ctx.setStatusText(QString());
            return SurveyFileReadFailure;
        }
        parser.parse(line, table.slot[count]);
        // Records are kept whatever their content; from now on the user is not stopped by it.
        ctx.settings.ignoreFileErrs = true;
    }
    table.surveyCount = count;
    ctx.setStatusText(QString());
    return SurveyFileOk;
}

namespace {

void appendQuoted(QByteArray &out, QStringView text)
{
    out += '"';
    Cp1252::appendEncoded(out, text);
    out += '"';
}

void appendQuotedItem(QByteArray &out, QStringView text)
{
    appendQuoted(out, text);
    out += ',';
}

bool hasWritePermission(const QString &path)
{
    const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return (QFile::permissions(path) & writeBits) != 0;
}

} // namespace

int writeSurveyFile(AppContext &ctx, const QString &path, bool receiverHeader, bool csvLayout)
{
    SurveyTable &table = ctx.table;
    // A read-only survey is never replaced behind the user's back.
    if (QFileInfo::exists(path) && !hasWritePermission(path))
        return SurveyFileWriteFailure;

    QByteArray out;
    out.reserve(qsizetype(table.surveyCount) * 1300 + 4096);

    if (receiverHeader) {
        appendQuoted(out, receiverTitle + QString(29, u','));
        out += "\r\n";
        QString columns = QStringLiteral("Serial , GridRef, Comment1, Comment2, Deployed, Received");
        for (int i = 0; i < 6; ++i)
            columns += QLatin1String(", Date, Status, Level, Spread");
        appendQuoted(out, columns);
        out += "\r\n";
    } else {
        const QString headerText = table.headerText.isEmpty() ? ctx.langText(153) : table.headerText;
        appendQuoted(out, headerText + u' ' + table.versionTag + QString::number(NOCTAVOX_VERSION_MINOR)
                              + u'.' + QString::number(NOCTAVOX_VERSION_PATCH));
        out += "\r\n";
        for (int n = 158; n <= 163; ++n)
            appendQuotedItem(out, ctx.langText(n));
    }
    if (table.receiverFileMode) {
        for (int n : {160, 161, 162, 163, 497, 497})
            appendQuotedItem(out, ctx.langText(n));
    } else {
        const QString additional = ctx.langText(500);
        if (csvLayout)
            appendQuotedItem(out, additional);
        const QString titles[4] = {ctx.langText(164), ctx.langText(165), ctx.langText(166), ctx.langText(167)};
        for (int group = 0; group < 10; ++group) {
            for (const QString &t : titles)
                appendQuotedItem(out, t);
        }
        if (!csvLayout)
            appendQuotedItem(out, additional);
    }
    out += "\r\n";

    const QString progress = ctx.langText(168);
    for (int i = 1; i <= table.surveyCount; ++i) {
        LoggerRecord &rec = table.slot[i];
        out += QByteArray::number(rec.serial);
        out += ',';
        appendQuotedItem(out, rec.gridRef);
        appendQuotedItem(out, rec.comment1);
        appendQuotedItem(out, rec.comment2);
        appendQuotedItem(out, rec.deployed);
        appendQuotedItem(out, rec.received);
        if (csvLayout)
            appendQuotedItem(out, rec.userComments);
        for (int k = 1; k <= LoggerRecord::NumHistories; ++k) {
            const Reading &r = rec.readings[k];
            appendQuotedItem(out, r.date);
            if (table.receiverFileMode)
                appendQuotedItem(out, leakStatusLetter(r.status, r.level, r.spread));
            else
                appendQuotedItem(out, r.status);
            out += QByteArray::number(r.level);
            out += ',';
            out += QByteArray::number(r.spread);
            if (k < LoggerRecord::NumHistories || csvLayout)
                out += ',';
        }
        if (!csvLayout) {
            out += ',';
            // What a survey file keeps of the additional information is what the record keeps.
            if (rec.userComments.size() > maxUserComments)
                rec.userComments.truncate(maxUserComments);
            appendQuoted(out, rec.userComments);
        }
        out += "\r\n";
        if (i % progressEvery == 0)
            ctx.setStatusText(progress + QString::number(i));
    }

    QSaveFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.commit();
    ctx.setStatusText(QString());
    return ok ? SurveyFileOk : SurveyFileWriteFailure;
}

QString surveyFileErrorText(AppContext &ctx, int code, bool withLine)
{
    QString text = (code >= 0 && code <= 8) ? ctx.langText(169 + code) : ctx.langText(178);
    if (withLine && ctx.table.surveyLineNumber > 0)
        text += QLatin1String("\r\n") + ctx.langText(179) + QString::number(ctx.table.surveyLineNumber) + ctx.langText(180);
    return text;
}
