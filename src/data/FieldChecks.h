#pragma once

#include <QStringView>

// The leading number of a text, as survey files and input boxes are read: blanks anywhere
// are ignored, then an optional sign, digits and an optional fraction; a text that does not
// start with a number gives 0.
double leadingNumber(QStringView text);
// The same, rounded to a whole number (halves to even).
qint64 leadingInteger(QStringView text);
