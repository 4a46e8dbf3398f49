#pragma once

#include "map/TileSource.h"

#include <QGraphicsItem>
#include <QGraphicsView>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPointer>
#include <QSet>
#include <QStaticText>
#include <QString>
#include <QStringList>
#include <functional>

class MapView;
class QPrinter;
class TileSource;

// Latitude and longitude in decimal degrees.
struct GeoPoint
{
    double latitude = 0;
    double longitude = 0;
};

// One logger's pin: a leak or no-leak symbol at a place, its name beside it and, when its
// balloon is open, a box with the name (state 1) or the name and the note (state 2). The pin
// keeps its screen size at every zoom, and only pins in view are drawn.
class MapPin : public QGraphicsItem
{
public:
    enum Symbol { NoLeak, Leak };

    MapPin(MapView *view, const GeoPoint &place, const QString &name);

    QString name() const { return m_name; }
    void setName(const QString &name);
    QString note() const { return m_note; }
    void setNote(const QString &note);
    Symbol symbol() const { return m_symbol; }
    void setSymbol(Symbol symbol);
    int balloonState() const { return m_balloon; }
    void setBalloonState(int state); // 0 nothing, 1 name, 2 name and note
    GeoPoint location() const;
    // True once the user has dragged the pin to another place.
    bool movedByUser() const { return m_moved; }
    void setMovedByUser(bool moved) { m_moved = moved; }
    QString pinSet() const { return m_set; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    friend class MapView;
    void updateGeometry();

    MapView *m_view;
    QString m_name;
    QString m_note;
    QString m_set;
    Symbol m_symbol = NoLeak;
    int m_balloon = 0;
    bool m_moved = false;
    QPointF m_pressPos;
    QStaticText m_nameText;
    quint32 m_labelFrame = 0; // the frame whose label room was kept for this pin first
    QRectF m_bounds;
    QRectF m_textRect; // the name or the balloon, beside the symbol
};

// The map: Web Mercator tiles from a tile source (a latitude/longitude grid without one), the
// loggers' pins over it, and the camera: zoom steps, panning by direction code, the mouse
// wheel, + and -, dragging the background and the arrow keys. What the user does to the map
// is told through the signals; the map window decides what it means for the survey.
class MapView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit MapView(QWidget *parent = nullptr);
    ~MapView() override;

    // The source is the view's from now on; none draws the grid.
    void setTileSource(TileSource *source);
    TileSource *tileSource() const { return m_source; }
    QString attribution() const;

    // Scene coordinates: the world at zoom 0, 256 units wide, y from the north.
    static QPointF project(const GeoPoint &place);
    static GeoPoint unproject(const QPointF &scenePoint);
    // The place under a point of the view.
    GeoPoint locationAt(const QPoint &viewPoint) const;

    // Pins.
    MapPin *addPin(const GeoPoint &place, const QString &name);
    void deletePin(MapPin *pin);
    bool holds(const MapPin *pin) const { return m_pins.contains(const_cast<MapPin *>(pin)); }
    MapPin *findPin(const QString &name) const;
    QList<MapPin *> pins() const;
    int pinCount() const { return int(m_pins.size()); }

    // Sets of pins, by name.
    void addSet(const QString &name);
    void moveToSet(MapPin *pin, const QString &set);
    QStringList sets() const { return m_sets; }
    void deleteSet(const QString &name); // its pins stay, in no set
    void zoomToSet(const QString &name);

    // Selection: a pin, or nothing (the map itself).
    MapPin *selectedPin() const;
    void selectPin(MapPin *pin);
    void clearSelection();

    // Camera.
    int zoomLevel() const { return m_zoom; }
    void setZoomLevel(int zoom);
    void zoomIn() { setZoomLevel(m_zoom + 1); }
    void zoomOut() { setZoomLevel(m_zoom - 1); }
    // 8 up, 2 down, 4 left, 6 right: a third of the view in that direction.
    void pan(int code);
    void centreOn(const GeoPoint &place);
    GeoPoint centre() const;
    static constexpr int MinZoom = 1;
    static constexpr int MaxZoom = 19;

    // The map with a title above it on the printer's page (a PDF printer too).
    void printMap(QPrinter &printer, const QString &title);
    // The map as the view shows it, drawn on any paint device.
    void renderMap(QPainter &painter, const QRect &target);

    // Called by the pins.
    void pinDragged(MapPin *pin);
    quint32 frame() const { return m_frame; }
    // The symbol as a picture drawn once, so that thousands of pins cost a copy each.
    const QPixmap &symbolPixmap(MapPin::Symbol symbol, bool selected);
    // Whether a label may be drawn in this rectangle of the device this frame: labels that
    // would cover one already drawn are left out, so a crowded map stays readable and quick.
    bool claimLabelRoom(const QRect &deviceRect);

signals:
    // A mouse button went down on the map: button, the modifier keys, the view point.
    void mouseButton(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &point);
    // The selection moved to another pin or to the map (nullptr).
    void selectionChanged(MapPin *newPin, MapPin *oldPin);
    // The user changed the map's pins (a pin dragged to another place).
    void changed();
    // A pin the user moved: the map's content is modified.
    void modified();
    // Delete was pressed while a pin was selected.
    void deleteRequested();
    void pointerMoved(const GeoPoint &place);

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyZoom();
    void sceneSelectionChanged();
    void tileArrived(int z, int x, int y, const QImage &image);
    void tileMissing(int z, int x, int y, const QString &reason);
    void drawTiles(QPainter *painter, const QRectF &rect, const QTransform &toDevice);
    void drawGraticule(QPainter *painter, const QRectF &rect, const QTransform &toDevice);
    static quint64 tileKey(int z, int x, int y);

    QGraphicsScene *m_scene;
    QPointer<TileSource> m_source;
    int m_zoom = 2;
    QSet<MapPin *> m_pins;
    QStringList m_sets;
    MapPin *m_lastSelected = nullptr;
    QPixmap m_symbols[4];
    void keepRoomForImportantLabels(const QRectF &rect, const QTransform &toDevice);
    std::vector<quint8> m_labelCells;
    quint32 m_frame = 0;
    int m_labelColumns = 0;
    int m_labelRows = 0;
    QHash<quint64, QImage> m_tiles;
    QSet<quint64> m_pending;
    QSet<quint64> m_failed;
};
