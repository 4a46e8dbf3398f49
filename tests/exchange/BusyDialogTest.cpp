#include "widgets/BusyDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

// The box closes by itself once the work says it is over, and Cancel gives up waiting; work
// over before the box would show needs no box. The pointer is busy only while it shows.
TEST(BusyDialog, EndsWithTheWorkOrWithCancel)
{
    int looks = 0;
    BusyDialog quick("Noctavox", "Waiting", "Cancel", [&] { return ++looks > 0; });
    EXPECT_TRUE(quick.wait());
    EXPECT_EQ(looks, 1);
    EXPECT_FALSE(quick.isVisible());

    bool over = false;
    BusyDialog ending("Noctavox", "Waiting for this program to finish:\n\"/opt/AmbulatorTalk\" READ", "Cancel",
                      [&] { return over; });
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        EXPECT_TRUE(ending.findChild<QLabel *>("lblCommand")->text().contains("AmbulatorTalk"));
        over = true;
    });
    EXPECT_TRUE(ending.wait());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    BusyDialog cancelled("Noctavox", "Waiting", "Cancel", [] { return false; });
    QTimer::singleShot(0, [&] { cancelled.findChild<QPushButton *>("cmdCancel")->click(); });
    EXPECT_FALSE(cancelled.wait());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
