#pragma once

#include <QString>

// One reading as the editor's history list shows it: four texts, read as numbers only
// when the record is written back.
struct ReadingTexts
{
    QString date;
    QString status;
    QString level;
    QString spread;

    bool operator==(const ReadingTexts &) const = default;
};

// The captions of the reading dialog, in the program's language.
struct ReadingDialogCaptions
{
    QString title;
    QString date;
    QString status;
    QString level;
    QString spread;
    QString ok;
    QString cancel;
};
