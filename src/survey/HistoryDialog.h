#pragma once

#include "survey/ReadingTexts.h"

#include <QDialog>
#include <functional>

class QLineEdit;

// Edits one reading of the record editor's history. OK passes the typed texts to the
// check it was given; a refused reading keeps the dialog open.
class HistoryDialog : public QDialog
{
    Q_OBJECT
public:
    HistoryDialog(const ReadingDialogCaptions &captions, const ReadingTexts &row,
                  std::function<bool(ReadingTexts &)> accept, QWidget *parent = nullptr);
    ReadingTexts reading() const { return m_reading; }

private:
    void okClicked();

    std::function<bool(ReadingTexts &)> m_accept;
    QLineEdit *m_date;
    QLineEdit *m_status;
    QLineEdit *m_level;
    QLineEdit *m_spread;
    ReadingTexts m_reading;
};
