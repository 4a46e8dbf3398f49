#include "widgets/ChecklistDialog.h"

#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

// The checklist keeps its lines' keys and order and hands back exactly the marks the user
// left; the caption falls back to the default when the caller gives none.
TEST(ChecklistDialog, HandsBackTheMarksWithTheirKeys)
{
    const QList<ChecklistLine> lines{{"x0", "North.pdb", false}, {"x2", "South.pdb", true}, {"x5", "East.pdb", false}};
    ChecklistDialog dialog(QString(), lines, QStringLiteral("OK"));
    EXPECT_EQ(dialog.windowTitle(), "Make Selection");
    auto *tree = dialog.findChild<QTreeWidget *>("TreeViewSelect");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "South.pdb");
    EXPECT_EQ(tree->topLevelItem(1)->checkState(0), Qt::Checked);

    tree->topLevelItem(0)->setCheckState(0, Qt::Checked);
    tree->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    dialog.findChild<QPushButton *>("CommandOK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QList<ChecklistLine> back = dialog.lines();
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[0].key, "x0");
    EXPECT_TRUE(back[0].checked);
    EXPECT_FALSE(back[1].checked);
    EXPECT_EQ(back[2].key, "x5");
    EXPECT_FALSE(back[2].checked);
}
