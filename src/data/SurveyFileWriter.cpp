/*
 * Writes the survey table to a survey file as comma-separated text through Cp1252, with CRLF line
 * ends. writeSurveyFile builds the whole file in one byte buffer: a title line, a column-title
 * line whose layout depends on the receiver-header, receiver-file-mode and csv-layout flags, then
 * one line per record. The buffer reaches disk in a single writeFileSafely call.
 * surveyFileErrorText turns a result code into the message shown to the user.
 */
#include "data/SurveyFile.h"

#include "core/AppContext.h"
#include "core/StatusLetters.h"
#include "data/Cp1252.h"
#include "data/FieldChecks.h"
#include "data/SafeFile.h"


namespace {

constexpr int progressEvery = 250; // status-bar updates while writing
const QLatin1String receiverTitle("Varnel Environmental Ambulator V1.00");

// Quoted text with no separator after it, for the last item on a line.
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

// A reading's date as a quoted item; plain dates straight from their digits.
void appendDate(QByteArray &out, const LoggerRecord &rec, int k)
{
    const int digits = rec.plainReadingDate(k);
    // A negative value means the date has no plain digit form, so its text is written as it
    // stands.
    if (digits < 0) {
        appendQuotedItem(out, rec.readingDate(k));
        return;
    }
    // The buffer holds "dddd/dd/dd", and the loop fills the digit places from the last back, so
    // 12345678 gives "1234/56/78". Only the lowest eight digits are written, and the fourteenth
    // byte is never appended.
    char text[14] = {'"', 0, 0, 0, 0, '/', 0, 0, '/', 0, 0, '"', ','};
    int v = digits;
    for (int i : {10, 9, 7, 6, 4, 3, 2, 1}) {
        text[i] = char('0' + v % 10);
        v /= 10;
    }
    out.append(text, 13);
}

// Values from 0 to 99 are written digit by digit, e.g. 42 as '4' then '2', 7 as '7'; negative or
// larger values go through QByteArray::number.
void appendNumber(QByteArray &out, qint16 n)
{
    if (n >= 0 && n < 100) { // what readings hold, without a conversion call
        if (n >= 10)
            out += char('0' + n / 10);
        out += char('0' + n % 10);
    } else {
        out += QByteArray::number(n);
    }
}

} // namespace

// Nothing reaches disk until the whole buffer is built.
int writeSurveyFile(AppContext &ctx, const QString &path, bool receiverHeader, bool csvLayout)
{
    SurveyTable &table = ctx.table;
    // A read-only survey is never replaced behind the user's back, and a pipe or a device
    // is never turned into a file.
    if (isReadOnlyFile(path) || isSpecialFile(path))
        return SurveyFileWriteFailure;

    QByteArray out;
    // An estimate per survey plus room for the headers, so the buffer seldom grows while
    // appending.
    out.reserve(qsizetype(table.surveyCount) * 1300 + 4096);

    if (receiverHeader) {
        // The title and its 29 padding commas sit inside one pair of quotes, as a single item.
        appendQuoted(out, receiverTitle + QString(29, u','));
        out += "\r\n";
        QString columns = QStringLiteral("Serial , GridRef, Comment1, Comment2, Deployed, Received");
        for (int i = 0; i < 6; ++i)
            columns += QLatin1String(", Date, Status, Level, Spread");
        appendQuoted(out, columns);
        out += "\r\n";
    } else {
        // An empty header text falls back to a language text.
        const QString headerText = table.headerText.isEmpty() ? ctx.langText(153) : table.headerText;
        appendQuoted(out, headerText + u' ' + table.versionTag + QString::number(NOCTAVOX_VERSION_MINOR)
                              + u'.' + QString::number(NOCTAVOX_VERSION_PATCH));
        out += "\r\n";
        for (int n = 158; n <= 163; ++n)
            appendQuotedItem(out, ctx.langText(n));
    }
    // These items continue the column-title line, which the CRLF after this block ends.
    if (table.receiverFileMode) {
        for (int n : {160, 161, 162, 163, 497, 497})
            appendQuotedItem(out, ctx.langText(n));
    } else {
        const QString additional = ctx.langText(500);
        // In csv layout the additional-information column comes before the ten groups of four
        // reading titles, as in the rows below; otherwise it comes last.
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
        // Records sit in slots 1 to surveyCount; slot 0 is not written.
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
            appendDate(out, rec, k);
            const qint16 level = rec.readingLevel(k), spread = rec.readingSpread(k);
            if (table.receiverFileMode)
                appendQuotedItem(out, leakStatusLetter(rec.readingStatus(k), level, spread));
            else
                appendQuotedItem(out, rec.readingStatus(k));
            appendNumber(out, level);
            out += ',';
            appendNumber(out, spread);
            // After the last reading the comma is written here only in csv layout; otherwise the
            // block below adds it before the comments.
            if (k < LoggerRecord::NumHistories || csvLayout)
                out += ',';
        }
        if (!csvLayout) {
            out += ',';
            // What a survey file keeps of the additional information is what the record keeps.
            if (rec.userComments.size() > LoggerRecord::MaxUserComments)
                rec.userComments.truncate(LoggerRecord::MaxUserComments);
            appendQuoted(out, rec.userComments);
        }
        out += "\r\n";
        // With progressEvery at 250, the status bar shows the count at records 250, 500 and so on.
        if (i % progressEvery == 0)
            ctx.setStatusText(progress + QString::number(i));
    }

    const bool ok = writeFileSafely(path, out);
    ctx.setStatusText(QString());
    return ok ? SurveyFileOk : SurveyFileWriteFailure;
}

QString surveyFileErrorText(AppContext &ctx, int code, bool withLine)
{
    // Codes 0 to 8 pick consecutive texts from 169, so code 3 gives text 172; any other code gets
    // text 178.
    QString text = (code >= 0 && code <= 8) ? ctx.langText(169 + code) : ctx.langText(178);
    // The line number is added only when asked for and when it is above zero.
    if (withLine && ctx.table.surveyLineNumber > 0)
        text += QLatin1String("\r\n") + ctx.langText(179) + QString::number(ctx.table.surveyLineNumber) + ctx.langText(180);
    return text;
}
