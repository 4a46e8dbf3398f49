/*
 * Describes the fourteen coordinate systems comment 2 can hold and turns a code text from the
 * options list into the header, mask, label and length that the comment-2 column and box need.
 * locationCode checks a code text first, because the table is indexed directly by code. Grid
 * references move between a stored twelve-character form and a shown eight-digit form, and a
 * system's mask is rewritten in Qt's input-mask syntax for the editor.
 */
#include "data/Location.h"

#include "core/AppContext.h"
#include "core/TextUtils.h"

namespace {

const LocationSystem systems[LocationSystemCount] = {
    {0, "Address2", nullptr, nullptr, 50},
    {1, "Lat/Long (Hdd.ddddd-Hddd.ddddd)", "Lat/Long", ">?##\\.#####\\-?###\\.#####", 20},
    {2, "BNG (XX-nnnnn-nnnnn)", "BNG Grid", ">??\\-#####\\-#####", 14},
    {3, "RD (nnnnnn-nnnnnn)", "RD Grid", ">######\\-######", 13},
    {4, "KKJ (nnnnnnn-nnnnnnn)", "KKJ Grid", ">#######\\-#######", 15},
    {5, "GK (nnnnnnn-nnnnnnn)", "GK Grid", ">#######\\-#######", 15},
    {6, "ITM (IX-nnnnn-nnnnn)", "ITM Grid", ">\\I?\\-#####\\-#####", 14},
    {7, "MGRS (Xnn-XX-nnnnn-nnnnn)", "MGRS Grid", ">?##\\-??\\-#####\\-#####", 18},
    {8, "NZ (Ennnnnnn-Nnnnnnnn)", "NZ Grid", ">E#######\\-N#######", 17},
    {9, "SG (Onnnnnnn-Nnnnnnnn)", "SG Grid", ">O#######\\-N#######", 17},
    {10, "SUI (nnnnnn-nnnnnn)", "SUI Grid", ">######\\-######", 13},
    {11, "T67 (nnnnnn-nnnnnn)", "T67 Grid", ">######\\-######", 13},
    {12, "UTM (nn-X-nnnnnnn-nnnnnnn)", "UTM Grid", ">##\\-?\\-#######\\-#######", 20},
    {13, "QNG (nnnnnn-nnnnnn)", "QNG Grid", ">######\\-######", 13},
};

} // namespace

QString storedGridRef(const QString &shown)
{
    // "12345678" becomes "AA 1234 5678"; the letters are AA whatever was entered.
    return QStringLiteral("AA ") + shown.left(4) + u' ' + shown.right(4);
}

QString shownGridRef(const QString &stored)
{
    // Characters 4 to 7 and the last four; the two letters and blanks are not shown.
    return padWithUnderscores(stored.mid(3, 4) + stored.right(4));
}

const LocationSystem &locationSystem(int code)
{
    // There is no range check here, so code must already be 0..13, as locationCode ensures.
    return systems[code];
}

std::optional<int> locationCode(const QString &codeText)
{
    bool ok = false;
    // The round trip rejects texts that toInt still reads, such as "07", which yields 7 but prints
    // as "7".
    const int code = codeText.toInt(&ok);
    // Only the plain decimal texts the options list stores name a system.
    if (!ok || code < 0 || code >= LocationSystemCount || QString::number(code) != codeText)
        return std::nullopt;
    return code;
}

std::optional<QString> address2Header(AppContext &ctx, const QString &codeText)
{
    const auto code = locationCode(codeText);
    if (!code)
        return std::nullopt;
    if (*code == 0)
        return ctx.langText(FreeTextAddress2Text);
    return QString::fromLatin1(systems[*code].header);
}

Address2BoxSetup address2BoxSetup(AppContext &ctx, const QString &codeText)
{
    const auto code = locationCode(codeText);
    if (code && *code == 0)
        return {QString(), ctx.langText(FreeTextAddress2Text), FreeTextAddress2MaxLength};
    if (!code) {
        // An unknown code keeps the box's mask and label; the length is still the mask's.
        return {std::nullopt, std::nullopt, -1};
    }
    const LocationSystem &s = systems[*code];
    const QString mask = QString::fromLatin1(s.mask);
    return {mask, QString::fromLatin1(s.header), int(mask.size())};
}

QString qtInputMask(const QString &mask)
{
    QString out;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u'\\' && i + 1 < mask.size()) {
            out += u'\\';
            out += mask[++i];
        } else if (c == u'>') {
            out += c;
        } else if (c == u'?') {
            out += u'A';
        } else if (c == u'#') {
            out += u'9';
        } else {
            out += u'\\'; // every other character is a fixed literal
            out += c;
        }
    }
    return out;
}

bool address2KeyAccepted(QChar c)
{
    return c.isDigit() || c.isLetter() || c == u'\b' || c == u' ' || c == u',' || c == u'-'
        || c == u'.' || c == u'/';
}
