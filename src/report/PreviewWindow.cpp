/*
 * Shows composed report pages as paper sheets stacked one below another in a scrollable, zoomable
 * dialog. The dialog holds the pages, the printer's geometry and the zoom, and derives the screen
 * scale, sheet size and pitch from them, while the two scroll bars' values are where the view
 * stands. PreviewSheets reads that state on every paint, draws only the sheets that overlap the
 * view, and sends wheel and key input back to the dialog's bars and commands. After any change of
 * zoom or view size, updateScrollBars has to run, because the bar ranges and steps come from the
 * current sheet size.
 */
#include "report/PreviewWindow.h"

#include "core/AppContext.h"
#include "report/ReportPrint.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// The picture: draws the sheets in view at the scroll bars' offsets.
class PreviewSheets : public QWidget
{
public:
    explicit PreviewSheets(PreviewWindow *preview)
        : QWidget(preview)
        , m_preview(preview)
    {
        setObjectName(QStringLiteral("PrintImage"));
        // Strong focus lets the picture take keyboard focus by click or tab, so keyPressEvent
        // below receives the navigation keys.
        setFocusPolicy(Qt::StrongFocus);
        // paintEvent fills the whole rectangle grey before drawing anything else, so Qt does not
        // need to erase the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(128, 128, 128));
        // first > last means there is nothing to draw: either there are no pages or the view lies
        // wholly in a gap between sheets.
        const auto [first, last] = m_preview->pagesInView();
        if (first > last)
            return;
        const QSize sheet = m_preview->sheetSize();
        // A sheet narrower than the view is centred, and a wider one starts one gap from the left
        // edge and is then shifted by the bar. Example: a view 1000 wide and a sheet 794 wide give
        // left 103 before scrolling.
        const int left = std::max(PreviewWindow::gap, (width() - sheet.width()) / 2) - m_preview->horizontalBar()->value();
        const double scale = m_preview->scale();
        painter.setRenderHint(QPainter::TextAntialiasing);
        for (int p = first; p <= last; ++p) {
            const QRect r(left, PreviewWindow::gap + p * m_preview->pitch() - m_preview->verticalBar()->value(), sheet.width(),
                          sheet.height());
            // This dark rectangle, offset by 3 pixels and painted before the white sheet, shows as
            // a shadow below and to the right of it.
            painter.fillRect(r.translated(3, 3), QColor(60, 60, 60));
            painter.fillRect(r, Qt::white);
            // The steps map printer units onto this sheet: clip to it, move to its corner, scale
            // to the screen, then shift by the printable area's offset on the paper. save and
            // restore give each sheet a fresh transform and clip.
            painter.save();
            painter.setClipRect(r);
            painter.translate(r.topLeft());
            painter.scale(scale, scale);
            painter.translate(m_preview->pageOrigin());
            paintReportPage(painter, m_preview->pages()[size_t(p)], m_preview->deviceFont());
            painter.restore();
        }
    }

    void wheelEvent(QWheelEvent *event) override
    {
        QScrollBar *bar = m_preview->verticalBar();
        // angleDelta is in eighths of a degree and is 120 for a usual notch, so one notch moves
        // three single steps. A delta of −120 with a single step of 28 adds 84, which moves the
        // view down.
        bar->setValue(bar->value() - event->angleDelta().y() * bar->singleStep() / 40);
        event->accept();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Home: m_preview->home(); break;
        case Qt::Key_PageUp: m_preview->pageUp(); break;
        case Qt::Key_PageDown: m_preview->pageDown(); break;
        case Qt::Key_Up: m_preview->verticalBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
        case Qt::Key_Down: m_preview->verticalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
        case Qt::Key_Left: m_preview->horizontalBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
        case Qt::Key_Right: m_preview->horizontalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
        // The keys call the same commands as the buttons: zoomIn lowers the zoom and zoomOut
        // raises it. Key_Equal also raises it, for keyboards where + needs Shift on the = key.
        case Qt::Key_Minus: m_preview->zoomIn(); break;
        case Qt::Key_Plus:
        case Qt::Key_Equal: m_preview->zoomOut(); break;
        // Unhandled keys go to QWidget and return before the accept below, so they can still reach
        // the dialog, for example Escape to close it.
        default: QWidget::keyPressEvent(event); return;
        }
        event->accept();
    }

    void resizeEvent(QResizeEvent *) override { m_preview->update(); }

private:
    PreviewWindow *m_preview;
};

namespace {

// With autoDefault off, a focused button never becomes the dialog's default, so Enter does not
// trigger the last button clicked.
QPushButton *navButton(QWidget *parent, const char *name, const QString &text, const QString &tip)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The resolution is raised to at least 1 before the paper size, the printable origin and the
// device font are computed from it, so scale() never divides by zero.
PreviewWindow::PreviewWindow(AppContext &ctx, std::vector<ReportPage> pages, const QFont &font, const QPageLayout &layout,
                             int resolution, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_pages(std::move(pages))
    , m_deviceFont(fontAtResolution(font, std::max(resolution, 1)))
    , m_paper(layout.fullRectPixels(std::max(resolution, 1)).size())
    , m_origin(layout.paintRectPixels(std::max(resolution, 1)).topLeft())
    , m_resolution(std::max(resolution, 1))
    , m_sheets(new PreviewSheets(this))
    , m_vScroll(new QScrollBar(Qt::Vertical, this))
    , m_hScroll(new QScrollBar(Qt::Horizontal, this))
    , m_pageLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    m_vScroll->setObjectName(QStringLiteral("VScroll1"));
    m_hScroll->setObjectName(QStringLiteral("HScroll1"));
    m_pageLabel->setObjectName(QStringLiteral("LblPage"));

    auto *buttons = new QFrame(this);
    buttons->setObjectName(QStringLiteral("ButtonFrame"));
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(4, 4, 4, 4);
    QPushButton *smaller = navButton(buttons, "Command_ZoomIn", QStringLiteral("\u2212"), ctx.langText(726));
    QPushButton *larger = navButton(buttons, "Command_ZoomOut", QStringLiteral("+"), ctx.langText(727));
    QPushButton *first = navButton(buttons, "CmdHome", QStringLiteral("|<"), ctx.langText(728));
    QPushButton *pageUp = navButton(buttons, "CmdPgUp", QStringLiteral("<<"), QString());
    QPushButton *pageDown = navButton(buttons, "CmdPgDn", QStringLiteral(">>"), QString());
    QPushButton *linesUp = navButton(buttons, "CmdLinesUp", QStringLiteral("<"), QString());
    QPushButton *linesDown = navButton(buttons, "CmdLinesDown", QStringLiteral(">"), QString());
    QPushButton *close = navButton(buttons, "CmdClose", ctx.langText(267), QString());
    // Close is left out of this loop so that the stretch added below pushes it to the right end of
    // the row.
    for (QPushButton *b : {smaller, larger, first, pageUp, pageDown, linesUp, linesDown})
        row->addWidget(b);
    row->addSpacing(12);
    row->addWidget(m_pageLabel);
    row->addStretch();
    row->addWidget(close);

    auto *viewPort = new QFrame(this);
    viewPort->setObjectName(QStringLiteral("ViewPort"));
    auto *grid = new QGridLayout(viewPort);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(m_sheets, 0, 0);
    grid->addWidget(m_vScroll, 0, 1);
    grid->addWidget(m_hScroll, 1, 0);

    auto *layoutBox = new QVBoxLayout(this);
    layoutBox->setContentsMargins(0, 0, 0, 0);
    layoutBox->setSpacing(0);
    layoutBox->addWidget(buttons);
    layoutBox->addWidget(viewPort, 1);

    connect(smaller, &QPushButton::clicked, this, &PreviewWindow::zoomIn);
    connect(larger, &QPushButton::clicked, this, &PreviewWindow::zoomOut);
    connect(first, &QPushButton::clicked, this, &PreviewWindow::home);
    connect(pageUp, &QPushButton::clicked, this, &PreviewWindow::pageUp);
    connect(pageDown, &QPushButton::clicked, this, &PreviewWindow::pageDown);
    connect(linesUp, &QPushButton::clicked, this, &PreviewWindow::linesUp);
    connect(linesDown, &QPushButton::clicked, this, &PreviewWindow::linesDown);
    connect(close, &QPushButton::clicked, this, &PreviewWindow::reject);
    // Both bars feed this lambda, so any scroll repaints the sheets and refreshes the label with
    // the 1-based current page and the page count.
    auto repaint = [this] {
        m_sheets->update();
        m_pageLabel->setText(m_ctx.langText(729).arg(currentPage() + 1).arg(pageCount()));
    };
    connect(m_vScroll, &QScrollBar::valueChanged, this, repaint);
    connect(m_hScroll, &QScrollBar::valueChanged, this, repaint);

    // Room for a whole sheet's width at 100 % where the screen allows.
    QSize size(sheetSize().width() + 2 * gap + 40, 900);
    // The size is cut to 95 % of the available area of the parent's screen, or of this dialog's
    // own screen when there is no parent.
    if (const QScreen *screen = (parent ? parent->screen() : this->screen()))
        size = size.boundedTo(screen->availableGeometry().size() * 0.95);
    resize(size);
    // The bars are set here against the picture's size before it is shown, and showEvent and
    // resizeEvent set them again once the real size is known.
    updateCaption();
    updateScrollBars();
    repaint();
    m_sheets->setFocus();
}

PreviewWindow::~PreviewWindow() = default;

double PreviewWindow::scale() const
{
    // Multiplying printer pixels by this gives screen pixels. Example: zoom 100, a 96 dpi screen
    // and a 600 dpi printer give 0.16, so A4's 4961 × 7016 printer pixels become a 794 × 1123
    // sheet.
    return m_zoom / 100.0 * m_sheets->logicalDpiY() / m_resolution;
}

QSize PreviewWindow::sheetSize() const
{
    const double s = scale();
    // Each side is at least 1 pixel, so pitch() is at least gap + 1 and the divisions by it stay
    // valid.
    return QSize(std::max(1, int(std::lround(m_paper.width() * s))), std::max(1, int(std::lround(m_paper.height() * s))));
}

int PreviewWindow::currentPage() const
{
    // Each page owns a band of pitch pixels, made of the gap above its sheet and the sheet itself.
    // Example: pitch 1139 and value 2500 give page 2, shown as 3. With no pages the clamp gives 0.
    return std::clamp(m_vScroll->value() / pitch(), 0, std::max(0, pageCount() - 1));
}

std::pair<int, int> PreviewWindow::pagesInView() const
{
    // The pair {0, -1} is empty, so the paint loop draws nothing.
    if (m_pages.empty())
        return {0, -1};
    const int top = m_vScroll->value();
    const int bottom = top + m_sheets->height();
    // A sheet occupies [gap + p * pitch, gap + p * pitch + sheet height).
    const int first = std::max(0, top / pitch());
    // The last sheet is the one starting at or above the view's last row, bottom − 1. Example: top
    // 1139 and a view 10 high give first 1 and last 0, so only a gap is shown and nothing is
    // drawn.
    const int last = std::min(pageCount() - 1, std::max(0, bottom - gap - 1) / pitch());
    return {std::min(first, pageCount() - 1), last};
}

void PreviewWindow::updateCaption()
{
    setWindowTitle(QStringLiteral("Print Preview - ") + QString::number(m_zoom) + u'%');
}

void PreviewWindow::updateScrollBars()
{
    const QSize sheet = sheetSize();
    // Example: three pages, pitch 1139 and a view 600 high give content 3433 and range 2833. A
    // view 2000 high gives range 2278, which is (pages − 1) × pitch.
    const int contentHeight = gap + pageCount() * pitch();
    // The last sheet can come to the top of the view, as every other can.
    m_vScroll->setRange(0, std::max({0, contentHeight - m_sheets->height(), (pageCount() - 1) * pitch()}));
    m_vScroll->setPageStep(std::max(1, m_sheets->height()));
    // A single step is a fortieth of a sheet, at least 1 pixel; a page step is the whole visible
    // height.
    m_vScroll->setSingleStep(std::max(1, sheet.height() / 40));
    // The range is 0 whenever the sheet and its side gaps fit in the view, which leaves paintEvent
    // to centre the sheet.
    m_hScroll->setRange(0, std::max(0, sheet.width() + 2 * gap - m_sheets->width()));
    m_hScroll->setPageStep(std::max(1, m_sheets->width()));
    m_hScroll->setSingleStep(std::max(1, sheet.width() / 40));
}

void PreviewWindow::setZoom(int percent)
{
    percent = std::clamp(percent, 10, 200);
    if (percent == m_zoom)
        return;
    // The same place of the same page stays at the top of the view.
    const double at = double(m_vScroll->value()) / pitch();
    // The position is kept as pages measured with the old pitch. Example: value 2500 at pitch 1139
    // is 2.195 pages; at 50 % the pitch becomes 577 and the new value 1266.
    m_zoom = percent;
    updateCaption();
    // The range must match the new sheet size before setValue, because the bar clamps a value to
    // its current range.
    updateScrollBars();
    m_vScroll->setValue(int(std::lround(at * pitch())));
    // valueChanged does not fire when the value comes out unchanged, so the sheets are repainted
    // here directly.
    m_sheets->update();
}

void PreviewWindow::zoomIn()
{
    // From 10 to 19 it goes straight to 10; otherwise it drops by 10, so 15 gives 10 and 25 gives
    // 15.
    setZoom(m_zoom >= 20 ? m_zoom - 10 : 10);
}

void PreviewWindow::zoomOut()
{
    setZoom(m_zoom <= 190 ? m_zoom + 10 : 200);
}

void PreviewWindow::scrollToPage(int page)
{
    // This puts the gap above the sheet at the top of the view. The range always reaches (pages −
    // 1) × pitch, so the value is never clamped once the bars match the zoom.
    m_vScroll->setValue(std::clamp(page, 0, std::max(0, pageCount() - 1)) * pitch());
}

void PreviewWindow::home()
{
    m_hScroll->setValue(0);
    scrollToPage(0);
    // Clicking the button takes the focus, so it is handed back to the picture for the keys.
    m_sheets->setFocus();
}

void PreviewWindow::pageUp()
{
    // currentPage rounds down, so with the view partway into a sheet this goes to the top of the
    // sheet before it.
    scrollToPage(currentPage() - 1);
}

void PreviewWindow::pageDown()
{
    scrollToPage(currentPage() + 1);
}

void PreviewWindow::linesUp()
{
    m_vScroll->setValue(m_vScroll->value() - m_sheets->height() / 2);
}

void PreviewWindow::linesDown()
{
    m_vScroll->setValue(m_vScroll->value() + m_sheets->height() / 2);
}

void PreviewWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Ranges and page steps depend on the picture's size, so they are recomputed on every resize
    // and again when the dialog is first shown.
    updateScrollBars();
}

void PreviewWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    updateScrollBars();
}
