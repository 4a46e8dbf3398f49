#pragma once

#include <QString>

class QFontMetrics;

// The width of any text of a fixed form: each "0" of the pattern stands for the widest
// digit of the font, every other character for itself.
int patternWidth(const QFontMetrics &metrics, const QString &pattern);
