#pragma once

#include <QByteArray>
#include <QString>
#include <array>

class AppContext;

// What a logger's stored history means, apart from how a window draws it.
namespace CowlHistory {

// The low 7 bits of a daily byte are its value; bit 7 is a flag.
inline int dailyValue(quint8 byte) { return byte & 0x7F; }

// One daily cell: the leak letter's text when bit 7 of the level byte is set, else the
// no-leak letter's, with "*" when bit 7 of the spread byte asks for a secondary check.
QString statusText(AppContext &ctx, quint8 level, quint8 spread);

// The export file: 100 lines "bin,count" ended by CR LF.
QByteArray exportCsv(const std::array<qint32, 100> &counts);

} // namespace CowlHistory
