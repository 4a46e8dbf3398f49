#pragma once

#include <QWidget>

class QTextEdit;

// A text document inside the main window: a report, a log or a file the user opened.
class DocumentWindow : public QWidget
{
    Q_OBJECT
public:
    explicit DocumentWindow(const QString &text, QWidget *parent = nullptr);
    QString text() const;
    // The size that shows every line of the text whole, without scrolling.
    QSize textSize() const;

private:
    QTextEdit *m_text;
};
