/*
 * Shows what the logger reports about itself and its noise. There are four header labels, a
 * histogram drawn in paintEvent from a CowlGraphLayout, and a strip of twelve daily cells with
 * level, spread and status rows. Every position is given in twips and turned into pixels by px at
 * the window's logical DPI. load fills everything through the shared session. Copy and print use a
 * grab of the window, and export uses the counts that load kept.
 */
#include "link/CowlGraphWindow.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/Settings.h"
#include "data/SafeFile.h"
#include "link/CowlAccess.h"
#include "link/CowlHistory.h"
#include "link/CowlSession.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace {

// The window's inside, in twips: the plot, the daily strip below it, the buttons beside it.
constexpr int ClientWidth = 10300;
constexpr int ClientHeight = 7400;
constexpr int ButtonLeft = 8950;
constexpr int ButtonWidth = 1150;
constexpr int ButtonHeight = 400;
constexpr int StripTop = 5500;
constexpr int CellLeft = 1500;
constexpr int CellWidth = 380;

// Where the file choosers start: the DefaultPath setting, else the user's home.
QString startFolder(const AppContext &ctx)
{
    // A DefaultPath of blanks only counts as no setting.
    const QString folder = folderOnThisSystem(ctx.settings.defaultPath);
    return folder.trimmed().isEmpty() ? QDir::homePath() : folder;
}

} // namespace

CowlGraphWindow::CowlGraphWindow(AppContext &ctx, QWidget *parent)
    : CowlDialog(ctx, QStringLiteral("frmCowlGraph"), parent)
{
    setWindowTitle(text(590));
    // The size is fixed in twips, so it grows with the DPI. At 96 dpi, 10300 × 7400 twips become
    // 686 × 493 pixels.
    setFixedSize(int(px(ClientWidth)), int(px(ClientHeight)));
    setAutoFillBackground(true);

    placedLabel(text(542), QStringLiteral("lblCurrent"), 200, 80);
    m_serialLabel = placedLabel(text(530) + QStringLiteral(": "), QStringLiteral("lblSerial"), 200, 400);
    m_versionLabel = placedLabel(text(531) + QStringLiteral(": "), QStringLiteral("lblVersion"), 2500, 400);
    m_dateLabel = placedLabel(text(532) + QStringLiteral(": "), QStringLiteral("lblDate"), 4600, 400);
    m_statusLabel = placedLabel(text(533) + QStringLiteral(": "), QStringLiteral("lblLeakStatus"), 6700, 400);

    auto *strip = new QGroupBox(text(575), this);
    strip->setObjectName(QStringLiteral("fraHistory"));
    place(strip, 200, StripTop, 8500, 1350);
    // Lowered below its siblings so the row labels and cells placed over it stay visible.
    strip->lower();
    const int rowTop[] = {StripTop + 330, StripTop + 650, StripTop + 970};
    placedLabel(text(539), QStringLiteral("lblLevelRow"), 350, rowTop[0]);
    placedLabel(text(540), QStringLiteral("lblSpreadRow"), 350, rowTop[1]);
    placedLabel(text(165), QStringLiteral("lblStatusRow"), 350, rowTop[2]);
    const QString names[] = {QStringLiteral("lblLevel"), QStringLiteral("lblSpread"), QStringLiteral("lblStatus")};
    // Cells are appended day by day, three per day. Day i's level, spread and status sit at 3i,
    // 3i+1 and 3i+2, the order load relies on.
    for (int i = 0; i < 12; ++i) {
        for (int r = 0; r < 3; ++r) {
            QLabel *cell = placedLabel(QString(), names[r] + QString::number(i), CellLeft + CowlGraphLayout::CellPitch * i, rowTop[r]);
            cell->setFixedWidth(int(px(CellWidth)));
            cell->setAlignment(Qt::AlignCenter);
            // Hidden until load has daily readings to put in them.
            cell->hide();
            m_cells.append(cell);
        }
    }
    placedLabel(text(583), QStringLiteral("lblNote"), 200, StripTop + 1450);

    auto button = [this](int n, const char *name, int top) {
        auto *b = new QPushButton(text(n), this);
        b->setObjectName(QLatin1String(name));
        // No button takes Enter by having the focus; only the default Close does.
        b->setAutoDefault(false);
        place(b, ButtonLeft, top, ButtonWidth, ButtonHeight);
        return b;
    };
    m_copy = button(543, "cmdCopy", 1000);
    m_print = button(544, "cmdPrint", 1500);
    m_export = button(545, "cmdExport", 2000);
    m_close = button(546, "cmdClose", 4600);
    // Example: Copy, Print, Export and Close get C, P, E, and the l of Close, since c is taken.
    assignMnemonics({m_copy, m_print, m_export, m_close});
    m_close->setDefault(true);
    connect(m_copy, &QPushButton::clicked, this, &CowlGraphWindow::copyPicture);
    connect(m_print, &QPushButton::clicked, this, &CowlGraphWindow::printPicture);
    connect(m_export, &QPushButton::clicked, this, &CowlGraphWindow::exportHistory);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
}

double CowlGraphWindow::px(double twips) const
{
    // 1440 twips make an inch, so at 96 dpi 1440 twips become 96 pixels.
    return twips * logicalDpiX() / 1440.0;
}

void CowlGraphWindow::place(QWidget *w, int left, int top, int width, int height)
{
    w->move(int(px(left)), int(px(top)));
    // Without a positive width and height the widget keeps its own size, as the labels do.
    if (width > 0 && height > 0)
        w->resize(int(px(width)), int(px(height)));
}

QLabel *CowlGraphWindow::placedLabel(const QString &caption, const QString &name, int left, int top)
{
    auto *label = new QLabel(caption, this);
    label->setObjectName(name);
    place(label, left, top);
    label->adjustSize();
    return label;
}

bool CowlGraphWindow::load()
{
    // The session's reads let events run, so the window may be closed or deleted during them. self
    // turns null on deletion, and each step after a read checks it first.
    QPointer<CowlGraphWindow> self(this);
    int major = 0, minor = 0;
    QDateTime date;
    QString status;
    // The reads stop at the first one that fails, and any failure leaves the header unfilled.
    const bool header = session().readVersion(major, minor) && session().readSerialNumber(m_serial)
        && session().readLoggerClock(date) && session().readLeakStatus(status);
    if (!self || closed())
        return false;
    if (!header) {
        message(561);
        return false;
    }
    m_serialLabel->setText(text(530) + QStringLiteral(": ") + m_serial.left(8));
    m_versionLabel->setText(text(531) + QStringLiteral(": ") + CowlAccess::firmwareText(major, minor));
    m_dateLabel->setText(text(532) + QStringLiteral(": ") + QLocale().toString(date.date(), QLocale::ShortFormat));
    m_statusLabel->setText(text(533) + QStringLiteral(": ") + status);
    for (QLabel *l : {m_serialLabel, m_versionLabel, m_dateLabel, m_statusLabel})
        l->adjustSize();

    std::array<qint32, 100> counts{};
    // Read into a local array, so m_counts and m_haveHistory change only when both reads succeed.
    const bool history = session().readNoiseHistogram(counts) && session().readDailyReadings(m_levels, m_spreads);
    if (!self || closed())
        return false;
    if (!history) {
        // Zero counts would pass for the logger's history: nothing to export.
        m_export->setEnabled(false);
        message(561);
        // Still true: the header is shown, so the window stays open.
        return true;
    }
    m_counts = counts;
    m_haveHistory = true;
    const QFontMetricsF metrics(font());
    // Label sizes are measured in pixels and turned back into the twips that layout works in. The
    // horizontal DPI is used for the height too.
    m_layout = CowlGraphLayout::layout(m_counts, [&](const QString &t) {
        const QSizeF size = metrics.size(0, t);
        return QSizeF(size.width() * 1440.0 / logicalDpiX(), size.height() * 1440.0 / logicalDpiX());
    });
    for (int i = 0; i < 12; ++i) {
        m_cells[3 * i]->setText(QString::number(CowlHistory::dailyValue(m_levels[i])));
        m_cells[3 * i + 1]->setText(QString::number(CowlHistory::dailyValue(m_spreads[i])));
        m_cells[3 * i + 2]->setText(CowlHistory::statusText(m_ctx, m_levels[i], m_spreads[i]));
    }
    for (QLabel *cell : m_cells)
        cell->show();
    update();
    return true;
}

void CowlGraphWindow::paintEvent(QPaintEvent *event)
{
    CowlDialog::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRectF plot(px(CowlGraphLayout::PlotLeft), px(CowlGraphLayout::PlotTop), px(CowlGraphLayout::PlotWidth),
                      px(CowlGraphLayout::PlotHeight));
    // The plot area is white even without history, so an empty window still shows where the graph
    // goes.
    p.fillRect(plot, Qt::white);
    if (!m_haveHistory)
        return;
    p.setPen(QPen(QColor(190, 190, 190), 1));
    // The grid is drawn first, the bars over it, and the labels last.
    for (const auto &lines : {m_layout.horizontal, m_layout.vertical})
        for (const CowlGraphLayout::Line &l : lines)
            p.drawLine(QPointF(px(l.x1), px(l.y1)), QPointF(px(l.x2), px(l.y2)));
    p.setPen(QPen(QColor(0, 0, 120), 1));
    p.setBrush(QColor(40, 90, 200));
    // Zero-height bars are skipped, so an empty dB column draws nothing.
    for (const CowlGraphLayout::Bar &b : m_layout.bars)
        if (b.height > 0)
            p.drawRect(QRectF(px(b.left), px(b.top), px(b.width), px(b.height)));
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetricsF metrics(font());
    // drawText takes a baseline, so the ascent is added to turn the layout's top edge into one.
    for (const auto &labels : {m_layout.yLabels, m_layout.xLabels})
        for (const CowlGraphLayout::Label &l : labels)
            p.drawText(QPointF(px(l.left), px(l.top) + metrics.ascent()), l.text);
}

QImage CowlGraphWindow::picture()
{
    // The grab holds the whole window, including the buttons and the daily strip, not only the
    // plot.
    return grab().toImage();
}

void CowlGraphWindow::copyPicture()
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(picture());
}

bool CowlGraphWindow::printPictureFitted(QPagedPaintDevice &page, const QImage &picture)
{
    if (picture.isNull())
        return false;
    // A picture wider than it is tall prints in landscape.
    page.setPageOrientation(picture.width() > picture.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&page))
        return false;
    // The device's size is its printable area.
    const QSize size = picture.size().scaled(QSize(page.width(), page.height()), Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint(0, 0), size), picture);
    return painter.end();
}

QString CowlGraphWindow::chooseFile(int caption, const QString &suffix, const QString &filter)
{
    // The proposed name is the serial's first eight characters plus the suffix, placed in the
    // start folder.
    const QString proposed = QDir(startFolder(m_ctx)).filePath(m_serial.left(8) + QLatin1Char('.') + suffix);
    QString path = m_ctx.dialogs.saveFileName(text(caption), proposed, filter);
    if (path.isEmpty())
        return {};
    // A name typed without a suffix gets this one; a name with another suffix keeps its own.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    // Any answer but Yes cancels, returning an empty path just like a cancelled chooser.
    if (QFileInfo::exists(path)
        && m_ctx.showMessage(QStringLiteral("File already exists.  Overwrite?"), Dialogs::YesNo | Dialogs::Question) != Dialogs::Yes)
        return {};
    return path;
}

void CowlGraphWindow::printPicture()
{
    const QImage shot = picture();
    // With any printer installed, the picture goes straight to a default QPrinter with no print
    // dialog, and no PDF is offered.
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
        QPrinter printer(QPrinter::HighResolution);
        if (!printPictureFitted(printer, shot))
            message(734);
        return;
    }
    // Without a printer the page goes to a PDF file of the user's choice, made in memory
    // first so that the file is replaced whole or not at all.
    const QString path = chooseFile(733, QStringLiteral("pdf"), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    bool ok = false;
    {
        // The writer lives only in this block, so it is gone before the buffer's bytes are taken.
        QPdfWriter writer(&pdf);
        writer.setResolution(300);
        ok = printPictureFitted(writer, shot);
    }
    // A failed drawing and a failed write give the same message, with the path.
    if (!ok || !writeFileSafely(path, pdf.data()))
        m_ctx.showMessage(text(735) + QDir::toNativeSeparators(path));
}

void CowlGraphWindow::exportHistory()
{
    // load disables the export button when there is no history; this guard also covers a direct
    // call.
    if (!m_haveHistory)
        return;
    const QString path = chooseFile(545, QStringLiteral("csv"), QStringLiteral("Comma-separated (*.csv)"));
    if (path.isEmpty())
        return;
    // The file is replaced whole or not at all, and a failure is said.
    if (!writeFileSafely(path, CowlHistory::exportCsv(m_counts)))
        m_ctx.showMessage(text(732) + QDir::toNativeSeparators(path));
}
