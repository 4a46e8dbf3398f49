#include "core/WindowPlacement.h"

#include <algorithm>

QRect firstRunMainGeometry(const QRect &available)
{
    // Room enough for a survey list and the editor, with the desktop still in sight.
    const QSize size(available.width() * 9 / 10, available.height() * 9 / 10);
    return QRect(available.x() + (available.width() - size.width()) / 2,
                 available.y() + (available.height() - size.height()) / 2, size.width(), size.height());
}

QRect cascadeGeometry(const QRect &area, const std::optional<QRect> &top, const QSize &preferred, int step)
{
    const QSize size = preferred.boundedTo(area.size());
    QPoint at = top ? top->topLeft() + QPoint(step, step) : area.topLeft();
    if (!area.contains(QRect(at, size)))
        at = area.topLeft();
    return QRect(at, size);
}

QPoint editorPosition(const QRect &mainFrame, const QRect &workArea, const QSize &editorFrame, const QRect &screen)
{
    auto besideTop = [&] {
        const int lowest = screen.bottom() + 1 - editorFrame.height();
        return std::max(screen.top(), std::min(mainFrame.top(), lowest));
    };
    if (mainFrame.right() + 1 + editorFrame.width() <= screen.right() + 1)
        return QPoint(mainFrame.right() + 1, besideTop());
    if (mainFrame.left() - editorFrame.width() >= screen.left())
        return QPoint(mainFrame.left() - editorFrame.width(), besideTop());
    // No room beside it: over the work area's top right corner, below the menus and the
    // toolbar, and on the screen even when the main window is partly off it.
    int x = std::max(workArea.left(), workArea.right() + 1 - editorFrame.width());
    x = std::max(screen.left(), std::min(x, screen.right() + 1 - editorFrame.width()));
    const int y = std::max(workArea.top(), screen.top());
    return QPoint(x, y);
}

bool placementReachable(const QRect &window, const QList<QRect> &screens)
{
    const QRect grip(window.left(), window.top(), window.width(), std::min(window.height(), 20));
    for (const QRect &screen : screens) {
        const QRect onScreen = grip & screen;
        if (onScreen.width() >= std::min(100, grip.width()) && onScreen.height() >= std::min(10, grip.height()))
            return true;
    }
    return false;
}
