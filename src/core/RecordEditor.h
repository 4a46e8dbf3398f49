#pragma once

#include <QString>

struct LoggerRecord;

// What a survey window asks of the record editor. The survey logic talks to the editor only
// through this, so it runs without the editor's widgets (and in tests without any).
class RecordEditor
{
public:
    virtual ~RecordEditor();

    virtual void setCaption(const QString &caption) = 0;
    virtual void setNumHistories(int count) = 0;
    // Fills every box, the history list and the bar graph from one record.
    virtual void showRecord(const LoggerRecord &record) = 0;
    // Serial "00000000", grid reference "________", comments empty; the graph stays.
    virtual void clearRecord() = 0;
    // All bars to height 0 and the date labels back to their plain colour.
    virtual void resetGraph() = 0;
    virtual void showEditor() = 0;
    virtual void hideEditor() = 0;
    virtual bool isEditorVisible() const = 0;
    virtual void setEditorEnabled(bool enabled) = 0;
    virtual void setMinimised(bool minimised) = 0;
    virtual void toggleGraph() = 0;
    // Sets the location box's mask, length and label for the chosen location system.
    virtual void configureAddress2EditBox() = 0;
};

// The editor until one is built: accepts everything and shows nothing.
class NullRecordEditor : public RecordEditor
{
public:
    void setCaption(const QString &) override {}
    void setNumHistories(int) override {}
    void showRecord(const LoggerRecord &) override {}
    void clearRecord() override {}
    void resetGraph() override {}
    void showEditor() override {}
    void hideEditor() override {}
    bool isEditorVisible() const override { return false; }
    void setEditorEnabled(bool) override {}
    void setMinimised(bool) override {}
    void toggleGraph() override {}
    void configureAddress2EditBox() override {}
};
