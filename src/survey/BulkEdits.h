#pragma once

#include <QString>

class AppContext;
class SurveyDocument;

// The Logger menu's edits of many records at once, with the forms their dialogs show. A
// form carries the dialog's captions and the values as typed; the accept functions below
// are what the dialogs' OK buttons run, so every check is made without a widget.

struct FillForm
{
    struct Texts
    {
        QString title, serial, number, increment, gridFrame, startAt, useGrid, ok, cancel;
    } texts;
    QString serial;   // TxtSerial
    QString number;   // TxtNum
    QString increment; // TxtIncr
    QString gridRef = QStringLiteral("00000000"); // txtGridRef
    bool useGrid = false; // CheckBoxUseGrid
    // Set when the form is accepted.
    qint32 tmpSer = 0;
    qint32 tmpNum = 0;
};

struct DateForm
{
    struct Texts
    {
        QString title, date, doAll, ok, cancel;
    } texts;
    QString date = QStringLiteral("0000/00/00"); // TxtDate
    bool doAll = false; // ChkDoAll
};

struct AddInfoForm
{
    struct Texts
    {
        QString title, label, add, cancel;
    } texts;
    QString text; // txtAdditionalInformation; the accepted text once accepted
};

// The forms as the commands first show them.
FillForm fillForm(AppContext &ctx, const SurveyDocument &survey);
DateForm dateForm(AppContext &ctx);
AddInfoForm addInfoForm(AppContext &ctx);

// The OK buttons: true closes the dialog; false has told the user why and keeps it open.
bool acceptFillForm(AppContext &ctx, FillForm &form);
bool acceptDateForm(AppContext &ctx, DateForm &form);
bool acceptAddInfoForm(AppContext &ctx, AddInfoForm &form);

// The commands; each acts on the current survey.
void fillCommand(AppContext &ctx);
void changeDeployDateCommand(AppContext &ctx);
void updateAllAdditionalInfoCommand(AppContext &ctx);

// Asks for one text and gives it to every logger of the survey as its additional
// information; true when the user went ahead.
bool updateAllAdditionalInformation(AppContext &ctx, SurveyDocument &survey);
