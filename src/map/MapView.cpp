/*
 * Draws a zoomable, pannable Web Mercator map on a QGraphicsScene 256 units square, with logger
 * pins as items that keep their screen size. A zoom step sets the view's scale to 2^zoom. Each
 * repaint runs drawBackground first: it resets a grid of label cells, advances the frame counter,
 * reserves room for open balloons and leak labels, then draws tiles (or a degree grid) in device
 * pixels. The pins then paint themselves and claim room for their labels, and drawForeground adds
 * the source's attribution. Tiles are requested from the source and arrive later through
 * tileArrived or tileMissing, and scene selection changes are turned into one
 * selectionChanged(new, old) signal through m_lastSelected.
 */
#include "map/MapView.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace {

// Side of the scene's square world. A tile of zoom z spans 256/2^z units, so at view zoom z it
// covers 256 device pixels.
constexpr double WorldSize = 256.0;
// project clamps latitudes to ±MaxLatitude, the Web Mercator limit, so y stays inside 0..256 and
// the tan/log stays finite near the poles.
constexpr double MaxLatitude = 85.0511287798;
constexpr double SymbolRadius = 6.0;
// When this many tiles are held, tileArrived drops the whole cache rather than single tiles.
constexpr int TileCacheLimit = 1024;
constexpr int LabelCell = 4; // pixels per cell of the label room grid

// Built once on first use and shared, so pins, the grid labels and the attribution all measure and
// draw with the same 8-point font.
const QFont &labelFont()
{
    static const QFont font = [] {
        QFont f;
        f.setPointSizeF(8);
        return f;
    }();
    return font;
}

const QFontMetricsF &labelMetrics()
{
    static const QFontMetricsF metrics(labelFont());
    return metrics;
}

} // namespace

// ---- Pins ---------------------------------------------------------------------------

MapPin::MapPin(MapView *view, const GeoPoint &place, const QString &name)
    : m_view(view)
    , m_name(name)
{
    // ItemIgnoresTransformations keeps the pin at its pixel size at any zoom, so its local
    // coordinates are device pixels around its scene position. ItemIsMovable lets the scene drag
    // it, and mouseReleaseEvent reports the drag.
    setFlags(ItemIsSelectable | ItemIsMovable | ItemIgnoresTransformations);
    setPos(MapView::project(place));
    // Plain pins sit at 1 and pins with an open balloon at 2 (see setBalloonState).
    setZValue(1);
    updateGeometry();
}

// An unchanged name skips the relayout. A new one changes the label's width, so updateGeometry
// runs.
void MapPin::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    updateGeometry();
}

// The note only takes space while the balloon is in state 2. Otherwise it is just stored, and
// setBalloonState(2) lays it out later.
void MapPin::setNote(const QString &note)
{
    if (note == m_note)
        return;
    m_note = note;
    if (m_balloon == 2)
        updateGeometry();
}

// The symbol's box has a fixed size, so only a repaint is needed and the geometry stays as it is.
void MapPin::setSymbol(Symbol symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void MapPin::setBalloonState(int state)
{
    // Out-of-range states are clamped: 5 becomes 2 and -1 becomes 0.
    state = std::clamp(state, 0, 2);
    if (state == m_balloon)
        return;
    m_balloon = state;
    // An open balloon stays above the plain pins around it.
    setZValue(state == 0 ? 1 : 2);
    updateGeometry();
}

// The position can change when the pin is dragged, so the place is derived from it each time
// rather than stored.
GeoPoint MapPin::location() const
{
    return MapView::unproject(pos());
}

// Recomputes the label box and the bounds from the name, the balloon state and the note. Example:
// balloon 0 gives one line with pad 1. Balloon 2 with a two-line note gives three lines, height 3
// × line height, and pad 3.
void MapPin::updateGeometry()
{
    // Must come before m_bounds changes so the scene's index and repaint use the old bounds and
    // the new ones correctly.
    prepareGeometryChange();
    const QFontMetricsF &fm = labelMetrics();
    QStringList lines{m_name};
    if (m_balloon == 2 && !m_note.isEmpty())
        lines += m_note.split(u'\n');
    qreal width = 0;
    for (const QString &line : lines)
        width = std::max(width, fm.horizontalAdvance(line));
    const qreal height = fm.height() * lines.size();
    const qreal pad = m_balloon == 0 ? 1 : 3;
    // The label starts 3 pixels right of the symbol's edge (x = 9) and is centred vertically on
    // the pin's point.
    m_textRect = QRectF(SymbolRadius + 3, -height / 2 - pad, width + 2 * pad, height + 2 * pad);
    // The name is laid out once here as static text, so paint does not lay it out again each
    // frame. Note lines are drawn with drawText every time.
    m_nameText = QStaticText(m_name);
    m_nameText.setTextFormat(Qt::PlainText);
    m_nameText.prepare(QTransform(), labelFont());
    // The symbol's box, about 14 pixels square around the point, is united with the label and
    // grown by one pixel on each side.
    const QRectF symbol(-SymbolRadius - 1, -SymbolRadius - 1, 2 * SymbolRadius + 2, 2 * SymbolRadius + 2);
    m_bounds = symbol.united(m_textRect).adjusted(-1, -1, 1, 1);
    update();
}

QRectF MapPin::boundingRect() const
{
    return m_bounds;
}

void MapPin::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const bool selected = isSelected();
    const QPixmap &symbol = m_view->symbolPixmap(m_symbol, selected);
    // Half the pixmap in logical pixels, which centres the symbol on the point. Example: an
    // 18-pixel symbol at ratio 2 is 36 device pixels wide, so half is 9.
    const qreal half = symbol.width() / symbol.devicePixelRatio() / 2;
    painter->drawPixmap(QPointF(-half, -half), symbol);

    // The selected pin always shows its label, leaks and open balloons had the first claim on
    // the room, the others take what is left.
    if (m_labelFrame != m_view->frame() && !selected) {
        // Pins ignore the view's scale, so mapping the label box through the world transform gives
        // device pixels, the same space as the label grid set up in drawBackground. A pin whose
        // room was already kept this frame skips this claim, because its own cells are already
        // marked.
        const QRect device = painter->worldTransform().mapRect(m_textRect).toAlignedRect();
        if (!m_view->claimLabelRoom(device))
            return;
    }
    painter->setFont(labelFont());
    const QFontMetricsF &fm = labelMetrics();
    // Must match the pad in updateGeometry, or the text would sit off its box.
    const qreal pad = m_balloon == 0 ? 1 : 3;
    if (m_balloon == 0) {
        painter->fillRect(m_textRect, QColor(255, 255, 255, 190));
    } else {
        painter->setPen(QColor(60, 60, 60));
        painter->setBrush(QColor(255, 255, 225));
        painter->drawRect(m_textRect);
    }
    painter->setPen(Qt::black);
    painter->drawStaticText(QPointF(m_textRect.left() + pad, m_textRect.top() + pad), m_nameText);
    if (m_balloon == 2 && !m_note.isEmpty()) {
        // top + pad + ascent is the name's baseline. Each note line adds one line height before it
        // is drawn, so the first note line sits one line below the name.
        qreal y = m_textRect.top() + pad + fm.ascent();
        for (const QString &line : m_note.split(u'\n')) {
            y += fm.height();
            painter->drawText(QPointF(m_textRect.left() + pad, y), line);
        }
    }
}

// The position at press is compared at release, so a plain click on a pin does not count as a
// move.
void MapPin::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_pressPos = pos();
    QGraphicsItem::mousePressEvent(event);
}

void MapPin::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mouseReleaseEvent(event);
    // The base handler runs first and the drag has ended by then. A changed position reports the
    // pin to the view, which marks it moved and emits modified and changed.
    if (pos() != m_pressPos)
        m_view->pinDragged(this);
}

// ---- The view -----------------------------------------------------------------------

MapView::MapView(QWidget *parent)
    : QGraphicsView(parent)
    , m_scene(new QGraphicsScene(this))
{
    setObjectName(QStringLiteral("m_MapPointControl"));
    // The scene is fixed to the world square, so scrolling cannot go past the world's edges.
    m_scene->setSceneRect(0, 0, WorldSize, WorldSize);
    // The pins' own index: only the pins in view are looked at for drawing.
    m_scene->setItemIndexMethod(QGraphicsScene::BspTreeIndex);
    setScene(m_scene);
    // The bars are hidden but still scroll the view: pan, the arrow keys and the wheel move their
    // values.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragMode(QGraphicsView::ScrollHandDrag);
    // With both anchors at the centre, zoom changes and resizes keep the map's centre in place.
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setCacheMode(QGraphicsView::CacheNone);
    // With this flag the view does not save the painter around drawing, so drawBackground and
    // drawForeground save and restore it themselves when they reset the world transform.
    setOptimizationFlags(QGraphicsView::DontSavePainterState);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundBrush(QColor(236, 240, 232));
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &MapView::sceneSelectionChanged);
    // Applies the starting zoom, giving scale 2^2 = 4 from the default m_zoom.
    applyZoom();
}

MapView::~MapView()
{
    // The pins go with the scene; nothing may tell about them any more.
    disconnect(m_scene, nullptr, this, nullptr);
}

void MapView::setTileSource(TileSource *source)
{
    // The old source is deleted later rather than at once. m_source is a QPointer, so if a source
    // is deleted elsewhere it reads as null and the grid is drawn instead.
    if (m_source)
        m_source->deleteLater();
    m_source = source;
    // Cached, pending and failed keys belonged to the old source, so all three are emptied.
    // Otherwise the new source would never be asked for those tiles.
    m_tiles.clear();
    m_pending.clear();
    m_failed.clear();
    if (source) {
        source->setParent(this);
        connect(source, &TileSource::tileReady, this, &MapView::tileArrived);
        connect(source, &TileSource::tileFailed, this, &MapView::tileMissing);
    }
    viewport()->update();
}

QString MapView::attribution() const
{
    return m_source ? m_source->attribution() : QString();
}

// Example: latitude 0, longitude 0 gives (128, 128). Longitude 180 gives x = 256, and latitude
// MaxLatitude gives y close to 0.
QPointF MapView::project(const GeoPoint &place)
{
    const double lat = std::clamp(place.latitude, -MaxLatitude, MaxLatitude) * M_PI / 180.0;
    const double x = (place.longitude + 180.0) / 360.0 * WorldSize;
    const double y = (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / M_PI) / 2.0 * WorldSize;
    return {x, y};
}

// The inverse of project. x is not wrapped, so points outside 0..256 give longitudes beyond ±180.
// y = 0 gives about 85.05 degrees.
GeoPoint MapView::unproject(const QPointF &p)
{
    const double lon = p.x() / WorldSize * 360.0 - 180.0;
    const double n = M_PI - 2.0 * M_PI * p.y() / WorldSize;
    const double lat = 180.0 / M_PI * std::atan(std::sinh(n));
    return {lat, lon};
}

GeoPoint MapView::locationAt(const QPoint &viewPoint) const
{
    return unproject(mapToScene(viewPoint));
}

// The scene paints the pin, and m_pins records it so holds, deletePin and the right-click test
// accept only this view's pins.
MapPin *MapView::addPin(const GeoPoint &place, const QString &name)
{
    auto *pin = new MapPin(this, place, name);
    m_scene->addItem(pin);
    m_pins.insert(pin);
    return pin;
}

// Null pins and pins of another view are ignored. A selected pin ends with one
// selectionChanged(nullptr, nullptr), because the deleted pin cannot be passed as the old one.
void MapView::deletePin(MapPin *pin)
{
    if (!pin || !m_pins.remove(pin))
        return;
    // Cleared first, so a later sceneSelectionChanged never compares against a deleted pin.
    if (m_lastSelected == pin)
        m_lastSelected = nullptr;
    const bool wasSelected = pin->isSelected();
    {
        // Blocked, so removing a selected item does not emit the scene's signal while the pin
        // still exists.
        const QSignalBlocker quiet(m_scene);
        m_scene->removeItem(pin);
    }
    delete pin;
    if (wasSelected)
        emit selectionChanged(nullptr, nullptr);
}

// A linear scan. When names repeat, the match returned depends on the set's iteration order.
MapPin *MapView::findPin(const QString &name) const
{
    for (MapPin *pin : m_pins) {
        if (pin->name() == name)
            return pin;
    }
    return nullptr;
}

// The list follows the set's order, not the order the pins were added.
QList<MapPin *> MapView::pins() const
{
    return QList<MapPin *>(m_pins.begin(), m_pins.end());
}

// Adding an existing name does nothing, so set names stay unique.
void MapView::addSet(const QString &name)
{
    if (!m_sets.contains(name))
        m_sets.append(name);
}

// A pin of another view, or a set name not added, is ignored without notice.
void MapView::moveToSet(MapPin *pin, const QString &set)
{
    if (holds(pin) && m_sets.contains(set))
        pin->m_set = set;
}

// After this the pins' set is empty. An empty name stands for "in no set", so zoomToSet("")
// gathers them.
void MapView::deleteSet(const QString &name)
{
    if (!m_sets.removeOne(name))
        return;
    for (MapPin *pin : m_pins) {
        if (pin->m_set == name)
            pin->m_set.clear();
    }
}

// Fits the pins of a set into the view at one zoom step and centres on them. A set with no pins
// leaves the camera as it is.
void MapView::zoomToSet(const QString &name)
{
    // Corners by hand: a rectangle of no size counts as nothing when rectangles are united.
    double left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (MapPin *pin : m_pins) {
        if (pin->m_set != name)
            continue;
        const QPointF p = pin->pos();
        left = any ? std::min(left, p.x()) : p.x();
        right = any ? std::max(right, p.x()) : p.x();
        top = any ? std::min(top, p.y()) : p.y();
        bottom = any ? std::max(bottom, p.y()) : p.y();
        any = true;
    }
    if (!any)
        return;
    // The deepest zoom step that still shows every pin with a margin for the labels.
    const QSize room = viewport()->size() - QSize(160, 80);
    // Example: pins spread 0.01 units wide in an 800×600 view give room 640×520. Zoom 17 needs
    // 1310 pixels and zoom 16 needs 655, so zoom 15 (327) is chosen. A single pin stops at 17. If
    // nothing fits, the loop ends at MinZoom.
    int zoom = 17;
    while (zoom > MinZoom) {
        const double scale = std::ldexp(1.0, zoom);
        if ((right - left) * scale <= std::max(room.width(), 50) && (bottom - top) * scale <= std::max(room.height(), 50))
            break;
        --zoom;
    }
    setZoomLevel(zoom);
    centerOn(QPointF((left + right) / 2, (top + bottom) / 2));
}

// Pins are the scene's only selectable items, so the cast holds. If several are selected, the
// first the scene lists is returned.
MapPin *MapView::selectedPin() const
{
    const QList<QGraphicsItem *> items = m_scene->selectedItems();
    return items.isEmpty() ? nullptr : static_cast<MapPin *>(items.first());
}

// Pins of another view are ignored.
void MapView::selectPin(MapPin *pin)
{
    if (!holds(pin))
        return;
    {
        // Blocked, so clearing and setting give no intermediate "nothing selected" signal. The
        // single call below then reports only the final change.
        const QSignalBlocker quiet(m_scene);
        m_scene->clearSelection();
        pin->setSelected(true);
    }
    sceneSelectionChanged();
}

void MapView::clearSelection()
{
    // Not blocked: the scene's signal reaches sceneSelectionChanged, which emits (nullptr, old) if
    // a pin was selected.
    m_scene->clearSelection();
}

// Turns the scene's argument-less signal into a new/old pair and stays silent when the selected
// pin has not changed.
void MapView::sceneSelectionChanged()
{
    MapPin *now = selectedPin();
    if (now == m_lastSelected)
        return;
    MapPin *old = m_lastSelected;
    m_lastSelected = now;
    emit selectionChanged(now, old);
}

void MapView::setZoomLevel(int zoom)
{
    // Clamped to 1..19. A level that does not change skips resetting the transform.
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    applyZoom();
}

void MapView::applyZoom()
{
    // Example: zoom 2 gives scale 4, so the whole world is 1024 pixels wide.
    const double scale = std::ldexp(1.0, m_zoom);
    setTransform(QTransform::fromScale(scale, scale));
    viewport()->update();
}

void MapView::pan(int code)
{
    // A third of the view: in a 900×600 view, code 6 scrolls 300 pixels right and code 8 scrolls
    // 200 up. Any other code does nothing.
    const QSize size = viewport()->size();
    QPoint step;
    switch (code) {
    case 8: step = {0, -size.height() / 3}; break;
    case 2: step = {0, size.height() / 3}; break;
    case 4: step = {-size.width() / 3, 0}; break;
    case 6: step = {size.width() / 3, 0}; break;
    default: return;
    }
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + step.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() + step.y());
}

void MapView::centreOn(const GeoPoint &place)
{
    centerOn(project(place));
}

GeoPoint MapView::centre() const
{
    return unproject(mapToScene(viewport()->rect().center()));
}

// The pin is marked moved first, then modified is emitted before changed.
void MapView::pinDragged(MapPin *pin)
{
    pin->m_moved = true;
    emit modified();
    emit changed();
}

// ---- Drawing ------------------------------------------------------------------------

quint64 MapView::tileKey(int z, int x, int y)
{
    // Zoom goes in the top 8 bits, x in bits 28–55 and y in the low 28 bits. Example: z 3, x 5, y
    // 2 gives (3<<56)|(5<<28)|2. Keys are unique while x and y are below 2^28.
    return (quint64(quint8(z)) << 56) | (quint64(quint32(x) & 0xFFFFFFF) << 28) | (quint64(quint32(y) & 0xFFFFFFF));
}

// The key leaves pending so it is not waiting any more. Tiles are accepted for any zoom, even ones
// no longer in view.
void MapView::tileArrived(int z, int x, int y, const QImage &image)
{
    const quint64 key = tileKey(z, x, y);
    m_pending.remove(key);
    // When the cache is full the whole cache is emptied before the new tile goes in. The next
    // paint then asks for the other tiles in view again.
    if (m_tiles.size() >= TileCacheLimit)
        m_tiles.clear(); // the tiles in view come back from the source's own cache
    m_tiles.insert(key, image);
    viewport()->update();
}

// A failed key stays failed until setTileSource clears it, so drawTiles draws only the outline and
// never asks for that tile again. The reason is not used.
void MapView::tileMissing(int z, int x, int y, const QString &)
{
    const quint64 key = tileKey(z, x, y);
    m_pending.remove(key);
    m_failed.insert(key);
    viewport()->update();
}

const QPixmap &MapView::symbolPixmap(MapPin::Symbol symbol, bool selected)
{
    // Four slots at index symbol × 2 + selected: NoLeak 0 and 1, Leak 2 and 3. A slot is drawn on
    // its first use and reused after that.
    QPixmap &pixmap = m_symbols[int(symbol) * 2 + (selected ? 1 : 0)];
    if (!pixmap.isNull())
        return pixmap;
    // The pixmap is made at the view's device pixel ratio so it stays sharp on high-density
    // screens. Its logical side is 18 pixels.
    const qreal ratio = devicePixelRatioF();
    const int side = int(2 * SymbolRadius + 6);
    pixmap = QPixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Moves the origin to the pixmap's centre so both shapes are drawn around (0, 0).
    painter.translate(side / 2.0, side / 2.0);
    painter.setPen(QPen(selected ? QColor(0, 90, 255) : QColor(40, 40, 40), selected ? 2.5 : 1));
    if (symbol == MapPin::Leak) {
        // A leak stands out by its shape as well as its colour.
        painter.setBrush(QColor(220, 30, 30));
        // The apex is 7 pixels above the centre and the base 6 below, 14 pixels wide.
        const QPointF tri[3] = {{0, -SymbolRadius - 1}, {SymbolRadius + 1, SymbolRadius}, {-SymbolRadius - 1, SymbolRadius}};
        painter.drawPolygon(tri, 3);
    } else {
        painter.setBrush(QColor(30, 160, 60));
        painter.drawEllipse(QPointF(0, 0), SymbolRadius - 1, SymbolRadius - 1);
    }
    return pixmap;
}

bool MapView::claimLabelRoom(const QRect &r)
{
    // Before the first drawBackground there is no grid, and every label is allowed.
    if (m_labelColumns == 0)
        return true;
    // Cells are 4 pixels square. Example: left 10, right 25, top 0, bottom 7 covers columns 2..6
    // and rows 0..1. The range is clipped to the grid.
    const int c0 = std::max(0, r.left() / LabelCell), c1 = std::min(m_labelColumns - 1, r.right() / LabelCell);
    const int r0 = std::max(0, r.top() / LabelCell), r1 = std::min(m_labelRows - 1, r.bottom() / LabelCell);
    if (c0 > c1 || r0 > r1)
        return true; // outside the device: nothing to cover
    // Checks every cell before marking any, so a refused label leaves no marks behind.
    for (int row = r0; row <= r1; ++row) {
        const quint8 *cells = m_labelCells.data() + size_t(row) * size_t(m_labelColumns);
        for (int c = c0; c <= c1; ++c) {
            if (cells[c])
                return false;
        }
    }
    for (int row = r0; row <= r1; ++row)
        std::fill_n(m_labelCells.data() + size_t(row) * size_t(m_labelColumns) + c0, c1 - c0 + 1, quint8(1));
    return true;
}

void MapView::keepRoomForImportantLabels(const QRectF &rect, const QTransform &toDevice)
{
    // Open balloons first, then the leaks' labels: what the user asked to see and what
    // matters most are never hidden under a plain label.
    const QList<QGraphicsItem *> inView = m_scene->items(rect, Qt::IntersectsItemBoundingRect, Qt::AscendingOrder);
    // Pass 0 claims room for pins with an open balloon and pass 1 for leaks whose balloon is
    // closed, so these win over the plain labels that pins claim later in paint.
    for (int pass = 0; pass < 2; ++pass) {
        for (QGraphicsItem *item : inView) {
            // Every scene item is a pin, so the cast holds.
            auto *pin = static_cast<MapPin *>(item);
            const bool wanted = pass == 0 ? pin->m_balloon > 0 : (pin->m_balloon == 0 && pin->m_symbol == MapPin::Leak);
            if (!wanted)
                continue;
            // Pins ignore transformations, so the label box is just moved to the pin's device
            // position.
            const QPointF at = toDevice.map(pin->pos());
            // A successful claim stamps this frame on the pin, so paint draws its label without
            // claiming again (the claim would fail on its own cells).
            if (claimLabelRoom(pin->m_textRect.translated(at).toAlignedRect()))
                pin->m_labelFrame = m_frame;
        }
    }
}

void MapView::drawBackground(QPainter *painter, const QRectF &rect)
{
    // Each frame starts with room for every label.
    const QRect device = painter->worldTransform().mapRect(rect).toAlignedRect().united(
        QRect(QPoint(0, 0), painter->device() ? QSize(painter->device()->width(), painter->device()->height()) : QSize()));
    // The grid covers the exposed area and the whole device. Example: an 800×600 device has right
    // edge 799, giving 200 columns and 150 rows.
    m_labelColumns = device.right() / LabelCell + 1;
    m_labelRows = device.bottom() / LabelCell + 1;
    m_labelCells.assign(size_t(m_labelColumns) * size_t(m_labelRows), 0);
    // Must run before the important labels claim room and before the pins paint, so frame stamps
    // from earlier frames no longer match.
    ++m_frame;
    keepRoomForImportantLabels(rect, painter->worldTransform());
    painter->fillRect(rect, backgroundBrush());
    // Tiles and grid lines are drawn in device pixels, so that they stay sharp at any zoom
    // and on any device the map is rendered to.
    const QTransform toDevice = painter->worldTransform();
    // With an identity world transform, the tile and grid code maps scene rectangles to device
    // pixels itself through toDevice. restore brings back the view's transform before the pins
    // paint.
    painter->save();
    painter->setWorldTransform(QTransform());
    if (m_source)
        drawTiles(painter, rect, toDevice);
    else
        drawGraticule(painter, rect, toDevice);
    painter->restore();
}

void MapView::drawTiles(QPainter *painter, const QRectF &rect, const QTransform &toDevice)
{
    // The tile zoom is clamped to the source's range. Past its maximum, tiles from the deepest
    // level are drawn scaled up.
    const int tz = std::clamp(m_zoom, m_source->minZoom(), m_source->maxZoom());
    const int n = 1 << tz;
    const double size = WorldSize / n;
    const QRectF world = rect.intersected(QRectF(0, 0, WorldSize, WorldSize));
    if (world.isEmpty())
        return;
    // Example: zoom 3 gives 8 tiles a side of 32 units each. Exposed x 40..100 gives columns 1..3.
    // The clamp keeps the right edge at 256 inside column 7.
    const int x0 = std::clamp(int(std::floor(world.left() / size)), 0, n - 1);
    const int x1 = std::clamp(int(std::floor(world.right() / size)), 0, n - 1);
    const int y0 = std::clamp(int(std::floor(world.top() / size)), 0, n - 1);
    const int y1 = std::clamp(int(std::floor(world.bottom() / size)), 0, n - 1);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const QRectF target = toDevice.mapRect(QRectF(x * size, y * size, size, size));
            const quint64 key = tileKey(tz, x, y);
            const auto found = m_tiles.constFind(key);
            if (found != m_tiles.constEnd()) {
                painter->drawImage(target, *found);
                continue;
            }
            painter->setPen(QColor(210, 214, 206));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(target);
            // A tile is asked for once: pending blocks repeated requests on each repaint until it
            // arrives or fails, and failed blocks them after that.
            if (!m_pending.contains(key) && !m_failed.contains(key)) {
                m_pending.insert(key);
                // A source may answer at once from its cache; that only schedules a repaint.
                m_source->requestTile(tz, x, y);
            }
        }
    }
}

void MapView::drawGraticule(QPainter *painter, const QRectF &rect, const QTransform &toDevice)
{
    const QRectF world = rect.intersected(QRectF(0, 0, WorldSize, WorldSize));
    if (world.isEmpty())
        return;
    painter->fillRect(toDevice.mapRect(world), QColor(246, 248, 242));
    // Device pixels per degree of longitude. Example: zoom 2 (scale 4) gives about 2.84 pixels per
    // degree.
    const double pixelsPerDegree = toDevice.m11() * WorldSize / 360.0;
    static const double steps[] = {30, 10, 5, 2, 1, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01, 0.005, 0.002, 0.001, 0.0005, 0.0002, 0.0001};
    double step = steps[0];
    // Picks the smallest listed step still at least 90 pixels apart, or 30 if even 30 is closer.
    // Example: zoom 5 gives about 22.8 pixels per degree, so 2 degrees (45 pixels) is too close
    // and the step is 5.
    for (double s : steps) {
        if (s * pixelsPerDegree < 90)
            break;
        step = s;
    }
    const GeoPoint nw = unproject(world.topLeft());
    const GeoPoint se = unproject(world.bottomRight());
    // Enough decimals to show the step: 0.5 gives 1 and 0.05 gives 2.
    const int decimals = step >= 1 ? 0 : int(std::ceil(-std::log10(step)));
    QPen line(QColor(170, 180, 200));
    line.setCosmetic(true);
    painter->setFont(labelFont());
    const QRectF device = toDevice.mapRect(world);
    // Meridians run west to east from the first multiple of the step, and their labels sit along
    // the bottom of the world's drawn area.
    for (double lon = std::ceil(nw.longitude / step) * step; lon <= se.longitude; lon += step) {
        const double x = toDevice.map(project({0, lon})).x();
        painter->setPen(line);
        painter->drawLine(QPointF(x, device.top()), QPointF(x, device.bottom()));
        painter->setPen(QColor(90, 100, 120));
        painter->drawText(QPointF(x + 3, device.bottom() - 4), QString::number(lon, 'f', decimals));
    }
    // y grows southward, so parallels run from the southern edge's latitude up to the northern
    // one.
    for (double lat = std::ceil(se.latitude / step) * step; lat <= nw.latitude; lat += step) {
        const double y = toDevice.map(project({lat, 0})).y();
        painter->setPen(line);
        painter->drawLine(QPointF(device.left(), y), QPointF(device.right(), y));
        painter->setPen(QColor(90, 100, 120));
        painter->drawText(QPointF(device.left() + 3, y - 3), QString::number(lat, 'f', decimals));
    }
}

void MapView::drawForeground(QPainter *painter, const QRectF &rect)
{
    const QString text = attribution();
    if (text.isEmpty())
        return;
    const QTransform toDevice = painter->worldTransform();
    painter->save();
    painter->setWorldTransform(QTransform());
    const QRectF device = toDevice.mapRect(rect);
    painter->setFont(labelFont());
    const QFontMetricsF &fm = labelMetrics();
    // The box is the text's width plus 8 and its height plus 4, set in the bottom-right corner of
    // the area being drawn in device pixels.
    const QRectF box(device.right() - fm.horizontalAdvance(text) - 8, device.bottom() - fm.height() - 4,
                     fm.horizontalAdvance(text) + 8, fm.height() + 4);
    painter->fillRect(box, QColor(255, 255, 255, 210));
    painter->setPen(Qt::black);
    painter->drawText(box, Qt::AlignCenter, text);
    painter->restore();
}

void MapView::renderMap(QPainter &painter, const QRect &target)
{
    // Draws the area the viewport shows into the target, keeping its aspect ratio. drawBackground
    // then sizes the label grid from that painter's device.
    render(&painter, QRectF(target), viewport()->rect(), Qt::KeepAspectRatio);
}

void MapView::printMap(QPrinter &printer, const QString &title)
{
    QPainter painter(&printer);
    if (!painter.isActive())
        return;
    const QRect page = painter.viewport();
    QFont font = painter.font();
    font.setPointSize(14);
    font.setBold(true);
    painter.setFont(font);
    // The title band is twice the title font's line height, measured at the printer's resolution.
    // The map gets the rest of the page below it.
    const int titleHeight = QFontMetrics(font, &printer).height() * 2;
    painter.drawText(QRect(page.left(), page.top(), page.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter, title);
    renderMap(painter, QRect(page.left(), page.top() + titleHeight, page.width(), page.height() - titleHeight));
}

// ---- Input --------------------------------------------------------------------------

void MapView::mousePressEvent(QMouseEvent *event)
{
    // The base handler is not called for the right button, so it neither drags nor changes the
    // selection itself.
    if (event->button() == Qt::RightButton) {
        // A right click chooses what its menu is about: the pin under it, or the map.
        MapPin *under = nullptr;
        // The topmost item comes first. Items that are not this view's pins are passed over.
        for (QGraphicsItem *item : items(event->position().toPoint())) {
            if (m_pins.contains(static_cast<MapPin *>(item))) {
                under = static_cast<MapPin *>(item);
                break;
            }
        }
        if (under)
            selectPin(under);
        else
            clearSelection();
        emit mouseButton(event->button(), event->modifiers(), event->position().toPoint());
        return;
    }
    // The base handler runs first (selection, pin drag, hand drag), so receivers of mouseButton
    // already see the new selection.
    QGraphicsView::mousePressEvent(event);
    emit mouseButton(event->button(), event->modifiers(), event->position().toPoint());
}

void MapView::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse tracking is on, so the place is reported even with no button down.
    QGraphicsView::mouseMoveEvent(event);
    emit pointerMoved(locationAt(event->position().toPoint()));
}

void MapView::wheelEvent(QWheelEvent *event)
{
    // One wheel notch is 120. Smaller deltas, as from some touchpads, truncate to 0 and are
    // ignored.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0)
        return;
    // The place under the pointer stays under it.
    const QPointF before = mapToScene(event->position().toPoint());
    setZoomLevel(m_zoom + steps);
    const QPointF after = mapToScene(event->position().toPoint());
    // The view anchors zoom at its centre, so the place under the pointer moves. The scene
    // difference times the new scale gives the pixels to scroll back. When the zoom is clamped and
    // unchanged, the shift is 0.
    const QPointF shift = (after - before) * transform().m11();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - int(std::lround(shift.x())));
    verticalScrollBar()->setValue(verticalScrollBar()->value() - int(std::lround(shift.y())));
    event->accept();
}

void MapView::keyPressEvent(QKeyEvent *event)
{
    const int step = 40;
    switch (event->key()) {
    // Plus and Equal both zoom in, and the arrow keys scroll 40 pixels.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomIn();
        return;
    case Qt::Key_Minus:
        zoomOut();
        return;
    case Qt::Key_Left:
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step);
        return;
    case Qt::Key_Right:
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + step);
        return;
    case Qt::Key_Up:
        verticalScrollBar()->setValue(verticalScrollBar()->value() - step);
        return;
    case Qt::Key_Down:
        verticalScrollBar()->setValue(verticalScrollBar()->value() + step);
        return;
    case Qt::Key_Delete:
        // The view only asks. The receiver decides whether to delete the selected pin.
        if (selectedPin())
            emit deleteRequested();
        return;
    default:
        QGraphicsView::keyPressEvent(event);
    }
}
