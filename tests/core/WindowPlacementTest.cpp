// Where windows go when nothing is stored for them.
#include "core/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, FirstRunMainWindowTakesMostOfTheFreeAreaCentred)
{
    // The areas include one whose origin is not at zero, so the centring is checked against the
    // area's own edges.
    for (const QRect available : {QRect(0, 0, 1280, 770), QRect(1920, 30, 1920, 1050), QRect(0, 0, 800, 600)}) {
        const QRect g = firstRunMainGeometry(available);
        EXPECT_TRUE(available.contains(g)) << available.width();
        EXPECT_GE(g.width(), available.width() * 85 / 100);
        EXPECT_GE(g.height(), available.height() * 85 / 100);
        // Left and right margins may differ by one pixel when the free width does not split
        // evenly.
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
    // With a step of 25, a top window at (20,20) gives (45,45). From (100,190) the next window
    // would reach 215 + 400 = 615, past the bottom at 600. From (180,0) it would reach 205 + 800 =
    // 1005, past the right edge at 1000. Both start over at the corner, and a window larger than
    // the area is cut to it.
    for (const auto &c : cases)
        EXPECT_EQ(cascadeGeometry(area, c.top, c.preferred, 25), c.expected) << c.name;
}

TEST(WindowPlacement, EditorGoesBesideTheMainWindowOrInsideBelowItsMenus)
{
    const QRect screen(0, 0, 1280, 800);
    const QSize editor(400, 560);
    const struct
    {
        const char *name;
        QRect main;
        QRect work; // the main window's work area, below its menus and toolbar
        QPoint expected;
    } cases[] = {
        {"room on the right", QRect(0, 100, 800, 600), QRect(5, 160, 790, 500), QPoint(800, 100)},
        {"room on the left only", QRect(450, 0, 800, 600), QRect(455, 60, 790, 500), QPoint(50, 0)},
        {"beside but kept on the screen", QRect(0, 500, 800, 300), QRect(5, 560, 790, 200), QPoint(800, 240)},
        {"no room: inside at the top right of the work area", QRect(64, 40, 1152, 720), QRect(66, 100, 1148, 630),
         QPoint(814, 100)},
        {"main window partly off the screen", QRect(200, -30, 1400, 700), QRect(202, 30, 1396, 600),
         QPoint(880, 30)},
    };
    // "Beside but kept on the screen": 500 + 560 passes the bottom at 800, so y becomes 800 - 560
    // = 240. "No room": the main window leaves too little space on either side, so the editor goes
    // inside at the work area's right edge, 66 + 1148 - 400 = 814, and at its top, 100. The last
    // case would be 1598 - 400 = 1198 and is held on the screen at 1280 - 400 = 880.
    for (const auto &c : cases)
        EXPECT_EQ(editorPosition(c.main, c.work, editor, screen), c.expected) << c.name;
}

TEST(WindowPlacement, AStoredPlaceMustLeaveTheTopEdgeOnAScreen)
{
    const QList<QRect> screens = {QRect(0, 0, 1280, 800), QRect(1280, 0, 1920, 1080)};
    const struct
    {
        QRect window;
        bool reachable;
    } cases[] = {
        {QRect(100, 100, 400, 500), true},
        {QRect(2000, 900, 400, 500), true},   // on the second screen
        {QRect(1200, 100, 400, 500), true},   // across both
        {QRect(3300, 100, 400, 500), false},  // right of every screen
        {QRect(100, -300, 400, 500), false},  // top edge above the screen
        {QRect(1250, 850, 400, 500), true},   // below the first screen, on the second
        {QRect(100, 795, 400, 500), false},   // only a sliver of the top edge shows
    };
    // A window whose top edge lies at 795 on an 800-high screen shows only a sliver and counts as
    // unreachable. At 850 it is below the first screen but its top edge still lies on the second,
    // 1080-high screen.
    for (const auto &c : cases)
        EXPECT_EQ(placementReachable(c.window, screens), c.reachable) << c.window.x() << "," << c.window.y();
}

} // namespace
