/*
 * Tests the map widget and the pin text helpers: the projection between latitude/longitude and
 * scene coordinates, zooming to a set of pins, keyboard zoom and panning, the selection and
 * deletion of pins, tile fetching through a TileSource with the view's cache and attribution, and
 * the label, leak and note texts of pins. ColourSource answers every tile request at once with a
 * solid blue tile and records each request, so a test can count them.
 */
#include "map/MapView.h"
#include "map/PinTexts.h"

#include "core/LoggerRecord.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A source that serves one colour per tile and counts what it was asked.
class ColourSource : public TileSource
{
public:
    // Each request is recorded as "z/x/y", one entry per call, so repeat requests show up as extra
    // entries.
    QList<QString> asked;
    void requestTile(int z, int x, int y) override
    {
        asked.append(QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y));
        QImage tile(256, 256, QImage::Format_RGB32);
        tile.fill(QColor(0, 0, 200));
        // The tile is emitted from inside the request call itself, with no delay.
        emit tileReady(z, x, y, tile);
    }
    QString attribution() const override { return QStringLiteral("Test tiles"); }
};

TEST(MapViewTest, PlacesRoundTripThroughTheProjection)
{
    // The round trip must hold to 1e-9 degrees, including at latitude 85 and longitude -180 near
    // the edges of the projection.
    for (const GeoPoint p : {GeoPoint{51.97822, -0.72346}, GeoPoint{-33.9, 151.2}, GeoPoint{0, 0}, GeoPoint{85, -180}}) {
        const GeoPoint back = MapView::unproject(MapView::project(p));
        EXPECT_NEAR(back.latitude, p.latitude, 1e-9);
        EXPECT_NEAR(back.longitude, p.longitude, 1e-9);
    }
    // The north is up: a larger latitude has a smaller y.
    EXPECT_LT(MapView::project({52, 0}).y(), MapView::project({51, 0}).y());
}

// The three pins span latitudes 51.6 to 51.9 and longitudes -0.7 to -0.1, so a view fitted to them
// is centred near 51.75 / -0.4, and zoom level 8 or more shows the fit is tight rather than the
// whole world.
TEST(MapViewTest, ZoomToASetShowsEveryPinAndThePointerGivesThePlace)
{
    MapView view;
    view.resize(800, 600);
    view.show();
    view.addSet("NewDataSet");
    for (const GeoPoint p : {GeoPoint{51.9, -0.7}, GeoPoint{51.6, -0.1}, GeoPoint{51.7, -0.5}})
        view.moveToSet(view.addPin(p, "pin"), "NewDataSet");
    view.zoomToSet("NewDataSet");
    EXPECT_GE(view.zoomLevel(), 8);
    for (MapPin *pin : view.pins())
        EXPECT_TRUE(view.viewport()->rect().contains(view.mapFromScene(pin->pos()))) << view.zoomLevel();
    const GeoPoint centre = view.locationAt(view.viewport()->rect().center());
    EXPECT_NEAR(centre.latitude, 51.75, 0.05);
    EXPECT_NEAR(centre.longitude, -0.4, 0.05);

    const int zoom = view.zoomLevel();
    // Each of Plus and Minus changes the zoom by exactly one level, so the pair returns to the
    // start.
    QTest::keyClick(&view, Qt::Key_Plus);
    EXPECT_EQ(view.zoomLevel(), zoom + 1);
    QTest::keyClick(&view, Qt::Key_Minus);
    EXPECT_EQ(view.zoomLevel(), zoom);
    const GeoPoint before = view.centre();
    // pan(6) must raise the centre's longitude and pan(8) its latitude.
    view.pan(6);
    EXPECT_GT(view.centre().longitude, before.longitude);
    view.pan(8);
    EXPECT_GT(view.centre().latitude, before.latitude);
}

TEST(MapViewTest, DeleteKeyAsksOnlyWithAPinSelectedAndDeletedPinsAreForgotten)
{
    MapView view;
    view.resize(400, 300);
    // The spy counts requests only: Delete asks, and removing the pin is left to whoever answers
    // the signal.
    QSignalSpy asked(&view, &MapView::deleteRequested);
    MapPin *pin = view.addPin({51.5, -0.1}, "one");
    // With nothing selected Delete emits nothing.
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(asked.count(), 0);
    view.selectPin(pin);
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(view.findPin("one"), pin);
    // After deletePin the pin is gone from the view, from the name lookup and from the selection,
    // so no stale pointer stays reachable through the view.
    view.deletePin(pin);
    EXPECT_FALSE(view.holds(pin));
    EXPECT_EQ(view.findPin("one"), nullptr);
    EXPECT_EQ(view.selectedPin(), nullptr);
}

// At zoom 2 the world spans 4 × 256 = 1024 scene units, and centring on 128,128 puts the view over
// the top-left tiles.
TEST(MapViewTest, TilesAreAskedOnceAndDrawnWithTheAttribution)
{
    MapView view;
    view.resize(512, 512);
    auto *source = new ColourSource;
    view.setTileSource(source);
    view.setZoomLevel(2);
    view.centerOn(128, 128);
    QImage image(512, 512, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // renderMap paints straight into a painter on an image, so the view never needs to be
        // shown on screen.
        view.renderMap(painter, image.rect());
    }
    const int first = int(source->asked.size());
    EXPECT_GT(first, 0);
    {
        QPainter painter(&image);
        view.renderMap(painter, image.rect());
    }
    // The pixel at 256,200 lies under a tile, so it must be exactly the source's blue.
    EXPECT_EQ(source->asked.size(), first); // the second frame comes from the view's cache
    EXPECT_EQ(QColor(image.pixel(256, 200)), QColor(0, 0, 200));
    EXPECT_EQ(view.attribution(), "Test tiles");
    // The attribution box sits in the bottom right corner.
    EXPECT_NE(QColor(image.pixel(505, 505)), QColor(0, 0, 200));
}

TEST(PinTextsTest, LabelsAndNotes)
{
    // The label keeps the digits of the grid reference without leading zeros: "AA 0042 0000" gives
    // "420000", a text with no digits gives "0" and "0007" gives "7".
    EXPECT_EQ(locationNumberLabel("AA 0042 0000"), "420000");
    EXPECT_EQ(locationNumberLabel("AB"), "0");
    EXPECT_EQ(locationNumberLabel("0007"), "7");
    // LevelSpread gives the level/spread text alone; SerialNo and LocNum put the serial or the
    // location number in front of it, the latter being 11 for "AA 0011".
    EXPECT_EQ(pinLabel(PinLabelOption::LevelSpread, "01000007", "AA 0011", "L25,S3"), "L25,S3");
    EXPECT_EQ(pinLabel(PinLabelOption::SerialNo, "01000007", "AA 0011", "L25,S3"), "01000007 L25,S3");
    EXPECT_EQ(pinLabel(PinLabelOption::LocNum, "01000007", "AA 0011", "L25,S3"), "11 L25,S3");
    // The map's leak rule has its boundary between a difference of 15 and 16.
    EXPECT_TRUE(leakOnMap(16));
    EXPECT_FALSE(leakOnMap(15));
    LoggerRecord r;
    r.serial = 1000007;
    r.gridRef = "AA 0011 2233";
    r.comment1 = "Hydrant";
    r.comment2 = "51.5/-0.1";
    r.userComments = "behind the gate";
    PinDetails d;
    d.additionalInfo = d.address2 = d.serial = true;
    // With these three details chosen the note holds the serial, the location text and the user
    // comments, one per line in that order, and comment1 is left out.
    EXPECT_EQ(pinNote(r, d), "01000007\n51.5/-0.1\nbehind the gate");
}

} // namespace
