#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <span>

#include "core/LoggerRecord.h"
#include "map/LatLongText.h"

class SurveyDocument;
struct SurveyTable;

// The loggers of a survey with their positions and newest readings, as GeoJSON (RFC 7946)
// or KML 2.2, for other map programs. One writer serves the map window and the command
// line, so both give the same bytes: UTF-8, numbers written from the location texts and
// never through the user's locale.
enum class MapExportFormat { GeoJson, Kml };

// A logger left out because its location text is no position.
struct MapExportSkip
{
    qint32 serial = 0;
    LatLongProblem problem = LatLongProblem::Malformed;
    QString locationText; // comment 2 as stored
};

struct MapExportResult
{
    QByteArray text;            // the whole document
    QList<MapExportSkip> skipped; // in survey order
    int exported = 0;
    int total = 0;

    bool complete() const { return skipped.isEmpty(); }
};

// The loggers in order; each whose comment 2 passes the position check becomes a feature
// (GeoJSON) or placemark (KML) with serial, gridRef, comment1, location, date, status,
// level, spread and leak (level - spread >= 16) from reading 1.
MapExportResult exportLoggers(std::span<const LoggerRecord> loggers, MapExportFormat format);
// The same over slots 1..surveyCount of the survey table, or over a survey window's records
// (in their stored order, whatever the list's sorting).
MapExportResult exportLoggers(const SurveyTable &table, MapExportFormat format);
MapExportResult exportLoggers(const SurveyDocument &survey, MapExportFormat format);

// One line per skipped logger: "skipped SERIAL REASON TEXT" (TEXT as a JSON string), then
// "exported N of M loggers"; each line ends with "\n".
QString exportReport(const MapExportResult &result);

// Writes the document whole or not at all (the file keeps its old contents on failure).
bool writeMapExport(const QString &path, const MapExportResult &result);

// The file-name filter and suffix a save dialog offers for a format.
QString mapExportFilter(MapExportFormat format);
QString mapExportSuffix(MapExportFormat format);
