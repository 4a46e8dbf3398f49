#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Survey files are Windows-1252 text. One table serves reading and writing, so every byte a
// file holds comes back as the same byte when the survey is saved again (the five bytes the
// code page leaves unassigned map to the control characters of the same value).
namespace Cp1252 {

QString decode(const QByteArray &bytes);
// Appends the encoded text to out; a character the code page lacks becomes "?".
void appendEncoded(QByteArray &out, QStringView text);
QByteArray encode(QStringView text);

} // namespace Cp1252
