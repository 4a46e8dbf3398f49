#pragma once

#include "survey/ReadingTexts.h"

#include <QString>
#include <vector>

class AppContext;
class SurveyDocument;
struct LoggerRecord;

// What the record editor's boxes hold; the window copies its widgets to and from this.
struct EditorBoxes
{
    QString serial;
    QString gridRef; // shown form, 8 characters
    QString comment1;
    QString comment2;
    QString userComments;
    std::vector<ReadingTexts> rows; // history row r at rows[r - 1]
    bool autoIncrement = false;
    QString errors; // the last validation's report

    // A row the list does not have reads as empty.
    ReadingTexts row(int r) const;
};

// The record the boxes describe, with readings 1..numHistories from the history rows and
// every other reading empty; deployed and received stay empty (the editor has no boxes
// for them).
LoggerRecord editedRecord(const EditorBoxes &boxes, int numHistories);

// A status is one of the status letters (as their language texts) or empty.
bool isValidStatus(AppContext &ctx, const QString &status);

// The reading dialog's OK: trims the row, upper-cases the status and checks it. Returns 0
// when the row is acceptable (an empty date then becomes a single space), otherwise the
// language text that names the first problem.
int checkReading(AppContext &ctx, ReadingTexts &row);

// The fixed lines of the bar graph, as y coordinates growing downwards: the level bars
// stand on the axis, the spread bars hang from the spread minimum line.
struct GraphLines
{
    int levelAxis;
    int levelMax; // above levelMin
    int levelMin;
    int spreadMin; // above spreadMax
    int spreadMax;
};

// Bar colours as 0xRRGGBB.
constexpr quint32 GraphGreen = 0x00FF00;
constexpr quint32 GraphRed = 0xFF0000;

struct GraphBars
{
    int levelTop;
    int levelHeight;
    int spreadTop;
    int spreadHeight;
    quint32 colour;
};

// Where one reading's pair of bars is drawn. A value above 99 draws past its span; a
// negative one draws no bar.
GraphBars graphBars(const GraphLines &lines, qint16 level, qint16 spread);

// What the record editor does, without its widgets: the survey it writes into is the
// current survey of the context.
class RecordEditorLogic
{
public:
    explicit RecordEditorLogic(AppContext &ctx);

    EditorBoxes boxes;
    QString caption;
    int numHistories = 0;
    QString rememberedSerial; // the serial box's text when it last got the focus
    int selectedRow = 0;      // 1-based history row

    bool mapWindowOpen() const;

    // The boxes from a record, as a survey's selected line shows it.
    void showRecord(const LoggerRecord &record);
    void clearRecord();

    // Rewrites the serial box, fills the error report and tells whether it is empty.
    bool validate();
    // Writes the boxes into the current survey; false when nothing was written.
    bool update();
    // Gives the logger of the remembered serial the serial now in the box.
    void updateSerialNumber();

    // Whether a double click on the selected history row may edit it.
    bool mayEditReading() const;
    // Asks for the selected row's reading; true when the row took new values.
    bool editReading();

    // The survey window's selection one line up (-1) or down (+1).
    void stepLogger(int direction);

private:
    AppContext &m_ctx;
};
