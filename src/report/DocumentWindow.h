#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class AppContext;
class QTextDocument;
class QTextEdit;

// A text document inside the main window: a report, a log or a file the user opened. HTML
// files are shown and saved as HTML, everything else as plain text. It remembers whether its
// text changed since it was loaded or saved and asks before closing then.
class DocumentWindow : public QWidget
{
    Q_OBJECT
public:
    // caption is the document's name (its path for a file); a name ending in .htm or .html
    // is taken as HTML.
    DocumentWindow(AppContext &ctx, const QString &caption, const QString &text, QWidget *parent = nullptr);

    // The text as it is saved: HTML for an HTML document, plain text otherwise.
    QString text() const;
    bool isHtml() const { return m_html; }
    // The size that shows every line of the text whole, without scrolling.
    QSize textSize() const;

    // Set by a change of the text after loading, cleared by a save.
    bool askForSave() const { return m_askForSave; }
    void setAskForSave(bool on) { m_askForSave = on; }

    // What printing prints: the selection, or all of the text when nothing is selected.
    std::unique_ptr<QTextDocument> printableDocument() const;

    // The main window's Save command for this window; true when the text was written.
    std::function<bool()> save;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    AppContext &m_ctx;
    QTextEdit *m_text;
    bool m_html;
    bool m_askForSave = false;
};
