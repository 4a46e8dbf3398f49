#pragma once

#include <QString>

// Small text helpers every window uses.

// The file name of a path: the part after the last ":" and then after the last folder
// separator ("\" or "/"); an empty path gives an empty string.
QString fileTitle(const QString &path);
// The part of text after the last occurrence of separator; the text itself when either is
// empty or the separator does not occur.
QString textAfterLast(const QString &text, const QString &separator);
// The text with "_" added at its front until it is 8 characters long.
QString padWithUnderscores(const QString &text);
// Every backslash-n pair of a language text replaced by CR LF.
QString expandLineBreaks(const QString &text);
