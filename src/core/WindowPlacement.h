#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

// Where the program's windows go when nothing is stored for them, as plain geometry, so the
// rules are tested without windows. Rectangles of top-level windows include their frames.

// The main window on first run: most of the screen's free area, centred in it.
QRect firstRunMainGeometry(const QRect &available);

// The next window of a cascade in an area (area coordinates): one step down and right from
// the window on top, or at the area's corner when there is none or the step would take the
// window out of the area. The size is the preferred one, cut to what the area holds there.
QRect cascadeGeometry(const QRect &area, const std::optional<QRect> &top, const QSize &preferred, int step);

// The record editor's place: beside the main window where the screen has room for it
// (right, then left), otherwise inside the main window's work area at its top right corner,
// so it never lies over the menus or the toolbar.
QPoint editorPosition(const QRect &mainFrame, const QRect &workArea, const QSize &editorFrame, const QRect &screen);

// Whether a window placed at a stored position can still be reached: its top edge, where it
// is taken hold of, lies well on one of the screens.
bool placementReachable(const QRect &window, const QList<QRect> &screens);
