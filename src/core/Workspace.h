#pragma once

#include <QList>
#include <QString>

class SurveyDocument;

// The windows of the program as the commands see them. The main window implements it; the
// commands themselves need no widget.
class Workspace
{
public:
    virtual ~Workspace();

    // A new, empty survey window, loaded but not yet shown.
    virtual SurveyDocument *createSurveyWindow() = 0;
    // Shows a survey window and gives it the focus.
    virtual void showSurveyWindow(SurveyDocument *survey) = 0;
    // Unloads a survey window; its own close question may keep it open.
    virtual void closeSurveyWindow(SurveyDocument *survey) = 0;

    // The active window, when it is a text document window.
    virtual bool activeIsDocument() const = 0;
    virtual QString activeDocumentCaption() const = 0;
    virtual QString activeDocumentText() const = 0;
    // The active document was saved under caption: its new caption, its changes kept.
    virtual void setActiveDocumentCaption(const QString &caption) = 0;
    // Brings the newest text document window with this caption to the front, sized to show
    // its lines as far as the main window allows.
    virtual void bringDocumentToFront(const QString &caption) = 0;

    // Takes the user's input away from the main window during long work, and gives it back.
    virtual void interact(bool enabled) = 0;

    // The recent-files list in the settings has changed.
    virtual void recentFilesChanged() = 0;

    // Every open survey window.
    virtual QList<SurveyDocument *> surveyDocuments() const = 0;
};

// The user's input is off while a long operation runs, and back on however it ends.
class InputDisabled
{
public:
    explicit InputDisabled(Workspace *workspace);
    ~InputDisabled();
    InputDisabled(const InputDisabled &) = delete;
    InputDisabled &operator=(const InputDisabled &) = delete;

private:
    Workspace *m_workspace;
};
