#pragma once

#include "report/ReportComposition.h"

#include <QFont>
#include <QPageLayout>
#include <QString>
#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QTextDocument;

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

// The same font sized in the pixels of a device of the given resolution, so that it measures
// the same on every device: the preview draws a printer's page scaled to the screen with it.
QFont fontAtResolution(const QFont &pointFont, int resolution);

// Draws one page from the device's top left corner, a line's height below each other.
void paintReportPage(QPainter &painter, const ReportPage &page, const QFont &font);

// The page a report is saved on as PDF: A4 with a margin of 10 mm all round.
QPageLayout reportPdfLayout(QPageLayout::Orientation orientation);

enum class DrawResult { Done, Cancelled, Failed };

// Draws the pages on a printer or PDF writer, one after another. betweenPages is called
// before each page after the first with the number of pages drawn (the place for pending
// events and a Cancel: return false to stop). Failed when the painter cannot begin or a new
// page cannot be started; the caller abandons the document on anything but Done.
DrawResult drawReportPages(QPagedPaintDevice &device, const std::vector<ReportPage> &pages, const QFont &font,
                           const std::function<bool(int)> &betweenPages = {});

// Writes the pages as PDF to path, each on a page of layout. The file appears only when it
// is complete; a failed or cancelled PDF leaves no new file and an earlier one as it was.
DrawResult writeReportPdf(const QString &path, const std::vector<ReportPage> &pages, const QFont &font,
                          const QPageLayout &layout, const std::function<bool(int)> &betweenPages = {});

// Draws a text document on a printer or PDF writer, laid out on the device's page, page
// after page; betweenPages as for drawReportPages.
DrawResult drawTextDocument(QPagedPaintDevice &device, const QTextDocument &document,
                            const std::function<bool(int)> &betweenPages = {});

// Writes a text document as PDF to path, whole or not at all, as writeReportPdf does.
DrawResult writeTextDocumentPdf(const QString &path, const QTextDocument &document, const QPageLayout &layout,
                                const std::function<bool(int)> &betweenPages = {});
