#include "report/ReportPrint.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

QFont reportQFont(const ReportFont &font, int zoomPercent)
{
    QFont f(font.name);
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
    const double lines = std::floor(page.height() / textHeight);
    return int(std::min(lines, 32777.0)) - 10;
}

bool lineFits(const QPaintDevice &page, const QFont &font, const QString &text)
{
    return QFontMetricsF(font, &page).horizontalAdvance(text) <= page.width();
}

void paintReportPage(QPainter &painter, const ReportPage &page, const QFont &font)
{
    painter.save();
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font, painter.device());
    const double step = metrics.height();
    double baseline = metrics.ascent();
    for (const ReportLine &line : page.lines) {
        QFont f = font;
        switch (line.style) {
        case LineStyle::Title: f.setBold(true); break;
        case LineStyle::Comment: f.setItalic(true); break;
        case LineStyle::Headings: f.setUnderline(true); break;
        case LineStyle::Plain: break;
        }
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
    return painter.end() ? DrawResult::Done : DrawResult::Failed;
}

DrawResult writeReportPdf(const QString &path, const std::vector<ReportPage> &pages, const QFont &font,
                          const QPageLayout &layout, const std::function<bool(int)> &betweenPages)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return DrawResult::Failed;
    DrawResult result;
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(layout);
        writer.setCreator(QStringLiteral("Noctavox"));
        result = drawReportPages(writer, pages, font, betweenPages);
    }
    if (result != DrawResult::Done) {
        file.cancelWriting();
        return result;
    }
    return file.commit() ? DrawResult::Done : DrawResult::Failed;
}
