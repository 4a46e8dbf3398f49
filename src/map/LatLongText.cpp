#include "map/LatLongText.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"

#include <charconv>

namespace {

bool isBlank(QChar c) { return c.isSpace(); }

// One half checked against "-? digits separator digits"; the number in JSON form, or
// nothing when the half has another shape.
std::optional<QString> decimalHalf(QStringView half, QChar separator, bool &negative,
                                   QStringView &whole, QStringView &fraction)
{
    // Blanks are dropped at both ends before the sign is read, so " -1.5 " is negative. "- 1.5"
    // keeps its inner blank and later fails the digit test.
    while (!half.isEmpty() && isBlank(half.front()))
        half = half.mid(1);
    while (!half.isEmpty() && isBlank(half.back()))
        half.chop(1);
    negative = half.startsWith(u'-');
    if (negative)
        half = half.mid(1);
    const qsizetype sep = half.indexOf(separator);
    // sep is -1 when the separator is missing and 0 when it comes first (".5"). A separator in the
    // last place ("5.") is also refused, so whole and fraction each hold at least one character. A
    // second separator lands in the fraction and fails the digit test.
    if (sep <= 0 || sep == half.size() - 1)
        return std::nullopt;
    whole = half.left(sep);
    fraction = half.mid(sep + 1);
    for (QStringView part : {whole, fraction})
        for (QChar c : part)
            if (c < u'0' || c > u'9') // ASCII digits only: other scripts' digits are no number here
                return std::nullopt;
    // One digit is always kept: "007" becomes "7" and "000" becomes "0". The fraction keeps its
    // trailing zeros, so "7.50" keeps its own precision.
    while (whole.size() > 1 && whole.front() == u'0')
        whole = whole.mid(1);
    QString json;
    json.reserve(whole.size() + fraction.size() + 2);
    if (negative)
        json += u'-';
    json += whole;
    json += u'.';
    json += fraction;
    return json;
}

// Whether the magnitude whole.fraction lies within limitText (a whole number), compared on the
// digits themselves, so no rounding lets 90.0000000000000001 in.
bool withinLimit(QStringView whole, QStringView fraction, QLatin1StringView limitText)
{
    // whole has no leading zeros, so fewer digits means a smaller number: "9" is within "90" and
    // "100" is not. At equal length, comparing the strings orders ASCII digits numerically. The
    // sign is ignored, so -90 and 90 share one limit.
    if (whole.size() != limitText.size())
        return whole.size() < limitText.size();
    const int cmp = whole.compare(limitText);
    if (cmp != 0)
        return cmp < 0;
    for (QChar c : fraction)
        if (c != u'0')
            return false;
    return true;
}

// A number in the JSON form as a double, read the same in every locale.
double toDouble(const QString &number)
{
    const QByteArray latin = number.toLatin1();
    double value = 0;
    // from_chars ignores the locale, and decimalHalf has already given it "." and ASCII digits
    // only.
    std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
    return value;
}

} // namespace

LatLongCheck checkLatLongText(QStringView text)
{
    LatLongCheck check;
    bool blank = true;
    int slashes = 0;
    bool comma = false, point = false;
    // blank starts true, so a text with no characters at all counts as Empty.
    for (QChar c : text) {
        if (!isBlank(c))
            blank = false;
        if (c == u'/')
            ++slashes;
        else if (c == u',')
            comma = true;
        else if (c == u'.')
            point = true;
    }
    if (blank) {
        check.problem = LatLongProblem::Empty;
        return check;
    }
    // "1/2/3" (two slashes) and "51,9/0.7" (both separators) end here as Malformed, the default
    // problem.
    if (slashes != 1 || (comma && point))
        return check; // Malformed
    // The separator is chosen once for the whole text, so with a comma anywhere both halves must
    // use commas: "51,9/0" fails because "0" has no separator.
    const QChar separator = comma ? u',' : u'.';
    const qsizetype slash = text.indexOf(u'/');
    bool latNegative = false, lonNegative = false;
    QStringView latWhole, latFraction, lonWhole, lonFraction;
    const auto lat = decimalHalf(text.left(slash), separator, latNegative, latWhole, latFraction);
    const auto lon = decimalHalf(text.mid(slash + 1), separator, lonNegative, lonWhole, lonFraction);
    if (!lat || !lon)
        return check;
    check.latitudeText = *lat;
    check.longitudeText = *lon;
    check.latitude = toDouble(*lat);
    check.longitude = toDouble(*lon);
    // An out-of-range text still carries its number texts and doubles, which only the None case is
    // meant to use.
    check.problem = withinLimit(latWhole, latFraction, QLatin1StringView("90"))
            && withinLimit(lonWhole, lonFraction, QLatin1StringView("180"))
        ? LatLongProblem::None
        : LatLongProblem::OutOfRange;
    return check;
}

const char *latLongProblemName(LatLongProblem problem)
{
    switch (problem) {
    case LatLongProblem::None: return "";
    case LatLongProblem::Empty: return "empty";
    case LatLongProblem::OutOfRange: return "out-of-range";
    case LatLongProblem::Malformed: return "malformed";
    }
    // Reached only for a value outside the four enumerators.
    return "malformed";
}

QString normaliseLatLongText(const QString &text, LatLongMode mode, QChar localeSeparator)
{
    if (checkLatLongText(text).problem != LatLongProblem::None)
        return text;
    const bool comma = text.contains(u',');
    // For example, storing "51,9/-0,7" gives "51.9/-0.7". Storing "51.9/0.7" with a "," locale
    // replaces "," by "." and so changes nothing. Reading "51.9/0.7" with a "," locale gives
    // "51,9/0,7".
    const QChar from = mode == LatLongMode::Reading ? (comma ? u',' : u'.') : (comma ? u',' : localeSeparator);
    const QChar to = mode == LatLongMode::Reading ? localeSeparator : u'.';
    QString result = text;
    // A position has exactly one separator in each half, so every one of them changes.
    if (from != to)
        result.replace(from, to);
    return result;
}

QString latLongTextForStoring(double latitude, double longitude)
{
    // QString::number always writes "." and never groups digits.
    auto six = [](double v) {
        // With 'f' and 6 the output always has six decimals, so -0.0000001 first comes out as
        // "-0.000000".
        QString t = QString::number(v, 'f', 6);
        if (t == QLatin1String("-0.000000"))
            t = QStringLiteral("0.000000"); // a value that rounds to nothing has no sign
        return t;
    };
    return six(latitude) + u'/' + six(longitude);
}

QString latLongPrompt(AppContext &ctx, QChar localeSeparator)
{
    const QString example = QLatin1String("12") + localeSeparator + QLatin1String("345678/12")
        + localeSeparator + QLatin1String("345678");
    return ctx.langText(643) + QLatin1String("\n\n") + ctx.langText(644) + u' ' + example
        + QLatin1String(" \n\n") + ctx.langText(755);
}

std::optional<QString> askCorrectedLatLongText(AppContext &ctx, const QString &text, QChar localeSeparator)
{
    const QString prompt = latLongPrompt(ctx, localeSeparator);
    QString current = text;
    for (;;) {
        // An empty answer counts as a cancel. A failing answer becomes the next default, so the
        // user edits what they last typed rather than starting over.
        const std::optional<QString> answer =
            ctx.dialogs.inputBox(prompt, AppContext::programTitle(), current);
        if (!answer || answer->isEmpty())
            return std::nullopt;
        // The passing answer is returned as typed, with no separator normalised.
        if (checkLatLongText(*answer).ok())
            return *answer;
        current = *answer;
    }
}
