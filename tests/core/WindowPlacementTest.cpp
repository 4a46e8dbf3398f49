// Where windows go when nothing is stored for them.
#include "core/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, FirstRunMainWindowTakesMostOfTheFreeAreaCentred)
{
    for (const QRect available : {QRect(0, 0, 1280, 770), QRect(1920, 30, 1920, 1050), QRect(0, 0, 800, 600)}) {
        const QRect g = firstRunMainGeometry(available);
        EXPECT_TRUE(available.contains(g)) << available.width();
        EXPECT_GE(g.width(), available.width() * 85 / 100);
        EXPECT_GE(g.height(), available.height() * 85 / 100);
        EXPECT_LE(std::abs((g.left() - available.left()) - (available.right() - g.right())), 1);
        EXPECT_LE(std::abs((g.top() - available.top()) - (available.bottom() - g.bottom())), 1);
    }
}

TEST(WindowPlacement, CascadeStepsFromTheTopWindowAndStartsOverAtTheEdge)
{
    const QRect area(0, 0, 1000, 600);
    const struct
    {
        const char *name;
        std::optional<QRect> top;
        QSize preferred;
        QRect expected;
    } cases[] = {
        {"first window at the corner", std::nullopt, QSize(800, 400), QRect(0, 0, 800, 400)},
        {"one step from the top window", QRect(20, 20, 800, 400), QSize(800, 400), QRect(45, 45, 800, 400)},
        {"back to the corner at the bottom", QRect(100, 190, 800, 400), QSize(800, 400), QRect(0, 0, 800, 400)},
        {"back to the corner at the right", QRect(180, 0, 800, 400), QSize(800, 400), QRect(0, 0, 800, 400)},
        {"too large for the area is cut", std::nullopt, QSize(1400, 900), QRect(0, 0, 1000, 600)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cascadeGeometry(area, c.top, c.preferred, 25), c.expected) << c.name;
}

} // namespace
