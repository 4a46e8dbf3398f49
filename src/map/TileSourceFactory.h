#pragma once

#include <QString>
#include <memory>

class LangTexts;
class QObject;
class SettingsStore;
class TileSource;

// The map's tile settings (section "MapPointOptions"): "TileUrl" (an address template with
// {z}/{x}/{y}), "TileAttribution" (the text its terms ask to be shown) and "MBTilesPath"
// (an offline MBTiles file). All empty by default: no source, the map draws its grid and
// uses no network.
struct TileSettings
{
    QString tileUrl;
    QString tileAttribution;
    QString mbTilesPath;

    static constexpr const char *UrlKey = "TileUrl";
    static constexpr const char *AttributionKey = "TileAttribution";
    static constexpr const char *MbTilesKey = "MBTilesPath";

    // The stored settings; when they name no source, the environment variable
    // NOCTAVOX_MBTILES (a path) stands in for "MBTilesPath", so a demonstration can show a
    // map without touching the user's settings.
    static TileSettings read(const SettingsStore &store);
    void write(SettingsStore &store) const;
};

// The source the settings name. An MBTiles path wins over a URL. No source and an empty
// problem: nothing is set (draw the grid). No source and a problem: the setting names a
// source that cannot serve tiles; problem is the whole message for the user (language
// text 756, then why: 757 with the file and the driver's reason, or 758 with the address),
// for the map to show while it draws the grid.
struct TileSourceChoice
{
    std::unique_ptr<TileSource> source;
    QString problem;
};

// cacheFolder: where a web source keeps its tiles (the data folder's "tile-cache").
TileSourceChoice makeTileSource(const TileSettings &settings, const QString &cacheFolder,
                                LangTexts &lang, QObject *parent = nullptr);

// The tile cache's folder below the data folder.
QString tileCacheFolder(const QString &dataFolder);
