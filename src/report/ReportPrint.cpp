/*
 * Turns the stored report font into a QFont, measures how many lines and how wide a line a page
 * allows, and paints composed pages line by line. drawReportPages and drawTextDocument walk a
 * paged device page by page, calling betweenPages before each later page so the caller can process
 * events or cancel, and report Done, Cancelled or Failed. The PDF writers wrap either routine in
 * writePdf, which commits the file only when drawing returned Done.
 */
#include "report/ReportPrint.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <memory>

#include <algorithm>
#include <cmath>

QFont reportQFont(const ReportFont &font, int zoomPercent)
{
    QFont f(font.name);
    // The TypeWriter hint and fixed pitch keep a substituted font monospaced, so padded columns
    // stay aligned.
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSize(zoomedFontSize(font.size, zoomPercent));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setStrikeOut(font.strikethru);
    f.setUnderline(font.underline);
    return f;
}

int measureLinesPerPage(const QPaintDevice &page, const QFont &font)
{
    // The height of a line of text whatever its letters: the step paintReportPage takes.
    const double textHeight = QFontMetricsF(font, &page).height();
    if (!(textHeight > 0) || page.height() <= 0)
        return 0; // a device with no page or no text height holds no lines
    // A page 1000 units high with a text height of 21 holds floor(47.6) = 47 lines, returned as
    // 37.
    const double lines = std::floor(page.height() / textHeight);
    return int(std::min(lines, 32777.0)) - 10;
}

bool lineFits(const QPaintDevice &page, const QFont &font, const QString &text)
{
    // Both sides are in the device's units because the metrics are taken for that device.
    return QFontMetricsF(font, &page).horizontalAdvance(text) <= page.width();
}

QFont fontAtResolution(const QFont &pointFont, int resolution)
{
    QFont f = pointFont;
    // 8 points at 600 dpi give 8 * 600 / 72 = 66.7, rounded to 67 pixels; anything below 1 becomes
    // 1.
    f.setPixelSize(std::max(1, int(std::lround(pointFont.pointSizeF() * resolution / 72.0))));
    return f;
}

void paintReportPage(QPainter &painter, const ReportPage &page, const QFont &font)
{
    painter.save();
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font, painter.device());
    const double step = metrics.height();
    // The first baseline sits one ascent down, so the first line's top touches the device's top.
    double baseline = metrics.ascent();
    for (const ReportLine &line : page.lines) {
        // Each line starts from the plain font, so one line's style never carries over to the
        // next.
        QFont f = font;
        switch (line.style) {
        case LineStyle::Title: f.setBold(true); break;
        case LineStyle::Comment: f.setItalic(true); break;
        case LineStyle::Headings: f.setUnderline(true); break;
        case LineStyle::Plain: break;
        }
        // Empty lines draw nothing but still advance the baseline, keeping later lines in place.
        if (!line.text.isEmpty()) {
            painter.setFont(f);
            painter.drawText(QPointF(0, baseline), line.text);
        }
        baseline += step;
    }
    painter.restore();
}

QPageLayout reportPdfLayout(QPageLayout::Orientation orientation)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

DrawResult drawReportPages(QPagedPaintDevice &device, const std::vector<ReportPage> &pages, const QFont &font,
                           const std::function<bool(int)> &betweenPages)
{
    QPainter painter;
    if (!painter.begin(&device))
        return DrawResult::Failed;
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) {
            // Asking before newPage means a cancel never leaves an empty trailing page.
            if (betweenPages && !betweenPages(int(p))) {
                painter.end();
                return DrawResult::Cancelled;
            }
            if (!device.newPage()) {
                painter.end();
                return DrawResult::Failed;
            }
        }
        paintReportPage(painter, pages[p], font);
    }
    // An empty page list begins and ends the painter without drawing.
    return painter.end() ? DrawResult::Done : DrawResult::Failed;
}

namespace {

// Writes PDF to path through a file that is put in place only when draw succeeded.
DrawResult writePdf(const QString &path, const QPageLayout &layout, const std::function<DrawResult(QPdfWriter &)> &draw)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return DrawResult::Failed;
    DrawResult result;
    {
        // The writer lives in this inner block so it is destroyed before the file is committed or
        // discarded.
        QPdfWriter writer(&file);
        writer.setPageLayout(layout);
        writer.setCreator(QStringLiteral("Noctavox"));
        result = draw(writer);
    }
    if (result != DrawResult::Done) {
        // Discarding the save file leaves any existing file at path unchanged.
        file.cancelWriting();
        return result;
    }
    return file.commit() ? DrawResult::Done : DrawResult::Failed;
}

} // namespace

DrawResult drawTextDocument(QPagedPaintDevice &device, const QTextDocument &document,
                            const std::function<bool(int)> &betweenPages)
{
    // A copy laid out in the device's own units, one page the size of its printable area.
    std::unique_ptr<QTextDocument> copy(document.clone());
    // The clone is laid out against the device so sizes come out in its units, leaving the
    // caller's document untouched.
    copy->documentLayout()->setPaintDevice(&device);
    const QSizeF page(device.width(), device.height());
    if (page.width() <= 0 || page.height() <= 0)
        return DrawResult::Failed;
    copy->setPageSize(page);
    // An empty document still gives one page.
    const int pageCount = std::max(1, copy->pageCount());
    QPainter painter;
    if (!painter.begin(&device))
        return DrawResult::Failed;
    for (int p = 0; p < pageCount; ++p) {
        if (p > 0) {
            if (betweenPages && !betweenPages(p)) {
                painter.end();
                return DrawResult::Cancelled;
            }
            if (!device.newPage()) {
                painter.end();
                return DrawResult::Failed;
            }
        }
        painter.save();
        // Page p is the layout band starting at p * height: with height 1000, page 2 covers 2000
        // to 3000 and is shifted up 2000 to draw at the top.
        const QRectF band(0, p * page.height(), page.width(), page.height());
        painter.translate(0, -band.top());
        copy->drawContents(&painter, band);
        painter.restore();
    }
    return painter.end() ? DrawResult::Done : DrawResult::Failed;
}

DrawResult writeTextDocumentPdf(const QString &path, const QTextDocument &document, const QPageLayout &layout,
                                const std::function<bool(int)> &betweenPages)
{
    return writePdf(path, layout, [&](QPdfWriter &writer) { return drawTextDocument(writer, document, betweenPages); });
}

DrawResult writeReportPdf(const QString &path, const std::vector<ReportPage> &pages, const QFont &font,
                          const QPageLayout &layout, const std::function<bool(int)> &betweenPages)
{
    return writePdf(path, layout, [&](QPdfWriter &writer) { return drawReportPages(writer, pages, font, betweenPages); });
}
