#include "report/ReportPrinter.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"

#include <QPrinter>

QPrinter &currentPrinter(AppContext &ctx)
{
    if (!ctx.printer)
        ctx.printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    return *ctx.printer;
}

bool showPrinterDialog(AppContext &ctx, int flags)
{
    return ctx.dialogs.printerDialog(currentPrinter(ctx), flags);
}

bool showPageSetupDialog(AppContext &ctx)
{
    return ctx.dialogs.pageSetupDialog(currentPrinter(ctx));
}

namespace {

// A printer that writes PDF is written through a file put in place when complete: the
// printer itself would leave half a file behind a failure or a Cancel. A painter that failed
// to begin on it also leaves it unusable, so an unnamed file is refused before that.
DrawResult print(QPrinter &printer, const std::function<DrawResult(QPagedPaintDevice &)> &drawOnPrinter,
                 const std::function<DrawResult(const QString &)> &writePdf)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        if (printer.outputFileName().isEmpty())
            return DrawResult::Failed;
        return writePdf(printer.outputFileName());
    }
    const DrawResult result = drawOnPrinter(printer);
    if (result != DrawResult::Done)
        printer.abort();
    return result;
}

} // namespace

DrawResult printReportPages(QPrinter &printer, const std::vector<ReportPage> &pages, const QFont &font,
                            const std::function<bool(int)> &betweenPages)
{
    return print(
        printer, [&](QPagedPaintDevice &device) { return drawReportPages(device, pages, font, betweenPages); },
        [&](const QString &path) { return writeReportPdf(path, pages, font, printer.pageLayout(), betweenPages); });
}

DrawResult printTextDocument(QPrinter &printer, const QTextDocument &document, const std::function<bool(int)> &betweenPages)
{
    return print(
        printer, [&](QPagedPaintDevice &device) { return drawTextDocument(device, document, betweenPages); },
        [&](const QString &path) { return writeTextDocumentPdf(path, document, printer.pageLayout(), betweenPages); });
}

QString printerDescription(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return printer.outputFileName();
    return printer.printerName();
}
