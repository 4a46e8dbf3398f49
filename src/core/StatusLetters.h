#pragma once

#include <QString>

class AppContext;

// Language text numbers of the status letters W, L and N; readings hold these texts.
enum StatusText : int { WarningText = 184, LeakText = 185, NoLeakText = 186 };

// The displayed form of a status letter: the first letter after trimming, upper-cased,
// as its language text; any other letter gives the empty string.
QString statusLetterText(AppContext &ctx, const QString &status);
// "L" when level minus spread (16-bit, wrapping) is above 15, otherwise "N".
QString leakStatusLetter(const QString &status, qint16 level, qint16 spread);
