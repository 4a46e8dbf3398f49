#pragma once

#include "report/ReportComposition.h"

#include <QFont>
#include <QPageLayout>
#include <QString>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

// Drawing composed report pages. One routine draws on every paint device (printer, PDF,
// preview), so what is seen, printed and saved never differs.

// The report font at a zoom percentage (the preview's; 100 everywhere else).
QFont reportQFont(const ReportFont &font, int zoomPercent = 100);

// Report lines a page holds: the whole number of times the height of a line of text in the
// report font goes into the page's height, less ten; 0 or less when the device has no page
// or the font no height.
int measureLinesPerPage(const QPaintDevice &page, const QFont &font);
// Whether a line of text fits across the page's width in the font.
bool lineFits(const QPaintDevice &page, const QFont &font, const QString &text);

// Draws one page from the device's top left corner, a line's height below each other.
void paintReportPage(QPainter &painter, const ReportPage &page, const QFont &font);

// The page a report is saved on as PDF: A4 with a margin of 10 mm all round.
QPageLayout reportPdfLayout(QPageLayout::Orientation orientation);

// Writes the pages as PDF to path, each on a page of layout. The file appears only when it
// is complete; on failure an earlier file stays as it was and false comes back.
bool writeReportPdf(const QString &path, const std::vector<ReportPage> &pages, const QFont &font,
                    const QPageLayout &layout);
