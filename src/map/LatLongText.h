#pragma once

#include <QString>
#include <QStringView>
#include <optional>

class AppContext;

// A logger's map position is kept in comment 2 as text: latitude "/" longitude in decimal
// degrees, for example "51.97822/-0.72346", or with commas, "51,97822/-0,72346".

enum class LatLongProblem {
    None,       // a position
    Empty,      // nothing but blanks
    OutOfRange, // well formed, but latitude outside -90..90 or longitude outside -180..180
    Malformed,  // anything else
};

// What the check finds in a location text.
struct LatLongCheck
{
    LatLongProblem problem = LatLongProblem::Malformed;
    // For a well-formed text (None or OutOfRange): each half as a decimal number in the
    // JSON form, with "." and without leading zeros ("007,50" gives "7.50"): the text's own
    // value, not rounded.
    QString latitudeText;
    QString longitudeText;
    // The same as numbers (rounded to a double), for placing a pin.
    double latitude = 0;
    double longitude = 0;

    bool ok() const { return problem == LatLongProblem::None; }
};

// The rule: exactly one "/", not both "," and "."; each half, without blanks at its ends, is
// an optional "-", digits, the separator in use ("," when the text has a comma, else "."),
// digits; the first half is the latitude (-90..90), the second the longitude (-180..180).
LatLongCheck checkLatLongText(QStringView text);

// The word for a problem as the command line reports it: "empty", "out-of-range",
// "malformed" (and "" for None).
const char *latLongProblemName(LatLongProblem problem);

// The separator conversion of a position text that passes the check: for reading, the
// separator in use becomes localeSeparator in each half; for storing, localeSeparator (and
// a ",") becomes ".". A text that fails the check comes back unchanged.
enum class LatLongMode { Reading, Storing };
QString normaliseLatLongText(const QString &text, LatLongMode mode, QChar localeSeparator);

// The stored form of a position: both numbers with six decimals and ".", joined by "/"
// ("51.978220/-0.723460"), whatever the user's locale.
QString latLongTextForStoring(double latitude, double longitude);

// The correction prompt for a location text that fails the check: language texts 643 and
// 644 around an example written with localeSeparator, then 755 (cancelling leaves the
// logger off the map and its text as it was).
QString latLongPrompt(AppContext &ctx, QChar localeSeparator);

// Asks through ctx.dialogs for a corrected text until the answer passes the check, the
// current text offered as the default answer. The accepted text as typed, or no value when
// the user cancels (or answers with nothing), so the caller can leave the logger off the map
// and its text untouched.
std::optional<QString> askCorrectedLatLongText(AppContext &ctx, const QString &text,
                                               QChar localeSeparator);
