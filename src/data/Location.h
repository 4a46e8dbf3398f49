#pragma once

#include <QString>
#include <optional>

class AppContext;

// Grid reference: stored as "AA 1234 5678" (12 characters), shown as "12345678".
QString storedGridRef(const QString &shown);
QString shownGridRef(const QString &stored);
// The stored form of a grid reference nobody has entered.
inline QString emptyStoredGridRef() { return QStringLiteral("__ ____ ____"); }

// One coordinate system that comment 2 can hold, chosen by the Address2 setting.
struct LocationSystem
{
    int code;
    const char *optionsItem; // entry of the options list
    const char *header;      // column header and editor label; null: language text 664
    const char *mask;        // masked-edit mask; null: free text
    int positions;           // character positions of the masked box
};

constexpr int LocationSystemCount = 14;
constexpr int FreeTextAddress2Text = 664;
constexpr int FreeTextAddress2MaxLength = 50;

const LocationSystem &locationSystem(int code); // code 0..13

// The system a code text names ("0".."13"); none for any other text.
std::optional<int> locationCode(const QString &codeText);

// The header of the comment-2 column for a code text; none leaves the header unchanged.
std::optional<QString> address2Header(AppContext &ctx, const QString &codeText);

// How the comment-2 box of the record editor is set up for a code text.
struct Address2BoxSetup
{
    std::optional<QString> mask;  // none: leave the mask as it is; empty: no mask
    std::optional<QString> label; // none: leave the label as it is
    int maxLength; // -1: the length of the mask the box keeps
};
Address2BoxSetup address2BoxSetup(AppContext &ctx, const QString &codeText);

// The same mask in the input-mask syntax of a Qt line edit.
QString qtInputMask(const QString &mask);

// Whether the comment-2 box takes a typed character: digits, letters, backspace, space
// and , - . /
bool address2KeyAccepted(QChar c);
