#pragma once

#include "report/ReportComposition.h"

#include <QDialog>
#include <QFont>
#include <QPageLayout>
#include <utility>
#include <vector>

class AppContext;
class QLabel;
class QPushButton;
class QScrollBar;
class PreviewSheets;

// The print preview: the composed pages as sheets of the printer's paper, one below the
// other, scaled by the zoom. Only the sheets in view are drawn, so a long report pages and
// zooms as quickly as a short one. The zoom is the preview's own: printing never sees it.
class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    // font: the report font in points; layout and resolution: the printer's page and dots
    // per inch, whose units the pages are drawn in before they are scaled to the screen.
    PreviewWindow(AppContext &ctx, std::vector<ReportPage> pages, const QFont &font, const QPageLayout &layout,
                  int resolution, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    int zoom() const { return m_zoom; }
    int pageCount() const { return int(m_pages.size()); }
    // The page whose sheet is at the top of the view (0-based).
    int currentPage() const;
    // The first and last page (0-based) with a part in view: the pages drawn.
    std::pair<int, int> pagesInView() const;

    // Command_ZoomIn: smaller, by 10 down to 10. Command_ZoomOut: larger, by 10 up to 200.
    void zoomIn();
    void zoomOut();
    void setZoom(int percent);
    void home();
    void pageUp();
    void pageDown();
    void linesUp();
    void linesDown();

    // For drawing the sheets.
    const std::vector<ReportPage> &pages() const { return m_pages; }
    QScrollBar *verticalBar() const { return m_vScroll; }
    QScrollBar *horizontalBar() const { return m_hScroll; }
    // Sheet size on the screen in pixels, the gap around the sheets, the scale from the
    // printer's units to the screen's and where the printable area begins on the paper.
    QSize sheetSize() const;
    static constexpr int gap = 16;
    int pitch() const { return sheetSize().height() + gap; }
    double scale() const;
    QPointF pageOrigin() const { return m_origin; }
    const QFont &deviceFont() const { return m_deviceFont; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateCaption();
    void updateScrollBars();
    void scrollToPage(int page);

    AppContext &m_ctx;
    std::vector<ReportPage> m_pages;
    QFont m_deviceFont;
    QSizeF m_paper;  // in printer units
    QPointF m_origin;
    int m_resolution;
    int m_zoom = 100;
    PreviewSheets *m_sheets;
    QScrollBar *m_vScroll;
    QScrollBar *m_hScroll;
    QLabel *m_pageLabel;
};
