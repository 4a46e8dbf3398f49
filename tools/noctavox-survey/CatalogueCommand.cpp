/*
 * Checks the catalogue arguments, then walks a CatalogueSearch over the folder and prints each
 * wanted serial found, with its file. Serials are parsed and deduplicated, and the folder must be
 * a readable directory; misuse returns 2 before any search. Each step takes the next file's path,
 * then the serials that file holds, and prints one tab-separated line per serial, zero-padded to 8
 * digits (1234 gives 00001234).
 */
#include "CatalogueCommand.h"

#include "SurveyCommand.h"

#include "core/AppContext.h"
#include "exchange/CatalogueSearch.h"

#include <QFileInfo>
#include <QTextStream>

int runCatalogueCommand(AppContext &ctx, const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() < 2) {
        err << surveyCommandUsage();
        return 2;
    }
    const QString folder = args[0];
    QList<qint32> serials;
    for (const QString &text : args.mid(1)) {
        const auto serial = parseCatalogueSerial(text);
        if (!serial) {
            err << text << ": " << ctx.langText(487) << "\n";
            return 2;
        }
        // A serial given twice is searched once, in its first place.
        if (!serials.contains(*serial))
            serials.append(*serial);
    }
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable()) {
        err << ctx.langText(754) << folder << "\n";
        return 2;
    }

    CatalogueSearch search(folder, serials);
    // A search already at its end before any step has no file to look in, and exits 1.
    if (search.atEnd()) {
        err << ctx.langText(489) << "\n";
        return 1;
    }
    bool printed = false;
    while (!search.atEnd()) {
        const QString path = search.nextPath();
        const QList<qint32> held = search.step();
        for (const qint32 serial : held) {
            out << QStringLiteral("%1").arg(serial, 8, 10, QLatin1Char('0')) << '\t' << path << '\n';
            printed = true;
        }
    }
    // 1 when every file was searched but none held a wanted serial.
    return printed ? 0 : 1;
}
