/*
 * A dialog that shows the given lines as checkable items in a headerless, flat tree widget, one
 * item per line, in order. It keeps a copy of the lines. lines() returns that copy with each
 * checked flag read back from the item at the same index, so each line's other fields come back as
 * they were given.
 */
#include "widgets/ChecklistDialog.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

ChecklistDialog::ChecklistDialog(const QString &caption, const QList<ChecklistLine> &lines,
                                 const QString &okText, QWidget *parent)
    : QDialog(parent), m_lines(lines)
{
    setObjectName(QStringLiteral("frmSelection"));
    // An empty caption falls back to a fixed title.
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Make Selection") : caption);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeViewSelect"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setUniformRowHeights(true);
    for (const ChecklistLine &line : lines) {
        auto *item = new QTreeWidgetItem(m_tree, QStringList{line.text});
        // There is no editable flag, so only the check state can be changed.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, line.checked ? Qt::Checked : Qt::Unchecked);
    }
    // The first line is made current, so Space can tick it at once; an empty list leaves no
    // current item.
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    // Space ticks the current line; Return presses OK.
    auto *ok = new QPushButton(okText, this);
    ok->setObjectName(QStringLiteral("CommandOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree);
    layout->addWidget(ok, 0, Qt::AlignRight);
    resize(360, 320);
}

QList<ChecklistLine> ChecklistDialog::lines() const
{
    QList<ChecklistLine> result = m_lines;
    // Lines and items are paired by index; the loop stops at the shorter of the two.
    for (int i = 0; i < result.size() && i < m_tree->topLevelItemCount(); ++i)
        result[i].checked = m_tree->topLevelItem(i)->checkState(0) == Qt::Checked;
    return result;
}
