#pragma once

#include <QString>
#include <QStringView>

// The leading number of a text, as survey files and input boxes are read: blanks anywhere
// are ignored, then an optional sign, digits and an optional fraction; a text that does not
// start with a number gives 0.
double leadingNumber(QStringView text);
// The same, rounded to a whole number (halves to even).
qint64 leadingInteger(QStringView text);
// A number typed into a box, read as the program reads numbers (its leading digits), as a
// 32-bit value; 0 when there is none or it does not fit.
qint32 typedNumber(const QString &text);
// A typed serial as the program reads numbers: its leading digits, 0 when there are none.
qint32 serialFromText(const QString &text);

// A serial as it is shown and compared: eight digits with leading zeros.
QString formatSerial(qint32 serial);

bool fileExists(const QString &path);
// An existing file whose permission bits allow nobody to write: the read-only mark of a
// survey, which holds even for a user who could write anyway.
bool isReadOnlyFile(const QString &path);

bool isValidSerial(qint32 serial);
bool isValidLevel(const QString &text);
bool isValidDate(const QString &text);
bool isValidTime(const QString &text);
