#pragma once

#include "report/ReportPrint.h"

#include <functional>
#include <vector>

class AppContext;
class QPrinter;
class QTextDocument;

// The program's one current printer: made at its first use and kept in the context, so a
// choice confirmed in the printer or page set-up dialog holds for every later report.
QPrinter &currentPrinter(AppContext &ctx);

// The printer dialog (printer, copies, duplex, orientation) and the page set-up dialog over
// the current printer; true when the user confirmed.
bool showPrinterDialog(AppContext &ctx, int flags);
bool showPageSetupDialog(AppContext &ctx);

// Prints on the printer. A printer that writes a PDF file writes it whole or not at all (a
// printer without a file name fails); a real printer's document is abandoned on anything but
// Done. betweenPages as for drawReportPages.
DrawResult printReportPages(QPrinter &printer, const std::vector<ReportPage> &pages, const QFont &font,
                            const std::function<bool(int)> &betweenPages = {});
DrawResult printTextDocument(QPrinter &printer, const QTextDocument &document,
                             const std::function<bool(int)> &betweenPages = {});

// Where the printer's output goes, for messages: its file or its name.
QString printerDescription(const QPrinter &printer);
