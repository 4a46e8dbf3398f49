#pragma once

#include "core/Dialogs.h"

#include <QDialog>

class QTreeWidget;

// A list of lines with check boxes and one OK button. OK accepts the marks; the close box
// (or Escape) rejects, which callers take as "nothing chosen".
class ChecklistDialog : public QDialog
{
    Q_OBJECT
public:
    ChecklistDialog(const QString &caption, const QList<ChecklistLine> &lines, const QString &okText,
                    QWidget *parent = nullptr);

    // The lines with the marks as the user left them.
    QList<ChecklistLine> lines() const;

private:
    QList<ChecklistLine> m_lines;
    QTreeWidget *m_tree;
};
