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
