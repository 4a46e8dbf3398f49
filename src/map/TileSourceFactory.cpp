/*
 * Reads and writes the map's tile settings and turns them into at most one tile source for the map
 * window. makeTileSource prefers an MBTiles path to a URL. When the named source cannot be used,
 * it returns a problem message built from language texts in place of a source.
 */
#include "map/TileSourceFactory.h"

#include "core/LangTexts.h"
#include "core/SettingsStore.h"
#include "map/MbTilesSource.h"
#include "map/XyzTileSource.h"

#include <QDir>

TileSettings TileSettings::read(const SettingsStore &store)
{
    const QString section = QLatin1String(SettingsStore::mapSection);
    TileSettings s;
    // The URL and the path are trimmed, so a setting made only of spaces counts as empty; the
    // attribution is kept as typed.
    s.tileUrl = store.readString(section, QLatin1String(UrlKey), QString()).trimmed();
    s.tileAttribution = store.readString(section, QLatin1String(AttributionKey), QString());
    s.mbTilesPath = store.readString(section, QLatin1String(MbTilesKey), QString()).trimmed();
    if (s.tileUrl.isEmpty() && s.mbTilesPath.isEmpty())
        s.mbTilesPath = qEnvironmentVariable("NOCTAVOX_MBTILES").trimmed();
    return s;
}

void TileSettings::write(SettingsStore &store) const
{
    const QString section = QLatin1String(SettingsStore::mapSection);
    store.writeString(section, QLatin1String(UrlKey), tileUrl);
    store.writeString(section, QLatin1String(AttributionKey), tileAttribution);
    store.writeString(section, QLatin1String(MbTilesKey), mbTilesPath);
}

TileSourceChoice makeTileSource(const TileSettings &settings, const QString &cacheFolder,
                                LangTexts &lang, QObject *parent)
{
    TileSourceChoice choice;
    const QString lead = lang.text(756) + QLatin1Char('\n');
    // Once a path is set, a file that fails to open ends the choice here, and the URL is not tried
    // even if it is valid.
    if (!settings.mbTilesPath.isEmpty()) {
        auto source = std::make_unique<MbTilesSource>(settings.mbTilesPath, settings.tileAttribution, parent);
        if (source->isOpen())
            choice.source = std::move(source);
        else
            choice.problem = lead + lang.text(757) + QDir::toNativeSeparators(settings.mbTilesPath)
                + QLatin1String(" (") + source->errorText() + QLatin1Char(')');
        return choice;
    }
    if (!settings.tileUrl.isEmpty()) {
        const QString problem = XyzTileSource::templateProblem(settings.tileUrl);
        if (problem.isEmpty())
            choice.source = std::make_unique<XyzTileSource>(settings.tileUrl, settings.tileAttribution,
                                                            cacheFolder, XyzTileSource::DefaultCacheBytes, parent);
        else
            choice.problem = lead + lang.text(758) + settings.tileUrl + QLatin1String(" (") + problem + QLatin1Char(')');
    }
    return choice;
}

QString tileCacheFolder(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("tile-cache"));
}
