/*
 * A frameless modal dialog that shows the product name, description, version, the distributor's
 * notice and logo, then closes itself. The constructor lays fixed labels out on a 480 by 300
 * window, puts the logo in a right-hand column and routes presses on every label to eventFilter.
 * The countdown starts only in showEvent: each tick takes TickIntervalMs off the remaining time
 * and accepts the dialog once less than 1 ms is left. Clicks and keys, on the window or its
 * labels, go through closeNow, and m_closed keeps a late tick from accepting twice. showSplash
 * builds one on the stack and blocks in exec until it closes.
 */
#include "app/SplashWindow.h"

#include "app/Branding.h"
#include "core/AppContext.h"

#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#if !defined(NOCTAVOX_VERSION_MAJOR) || !defined(NOCTAVOX_VERSION_MINOR) || !defined(NOCTAVOX_VERSION_PATCH)
#error "The build must define NOCTAVOX_VERSION_MAJOR, NOCTAVOX_VERSION_MINOR and NOCTAVOX_VERSION_PATCH"
#endif

// Outside any namespace, as Q_INIT_RESOURCE requires. Registering the logos here keeps them
// available when this file is linked from a static library, whose resource initialiser the
// linker would otherwise drop.
static void initBrandingResources()
{
    // A function-local static runs Q_INIT_RESOURCE once per process, however many splash windows
    // are built.
    static const bool done = [] {
        Q_INIT_RESOURCE(branding);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 300;
constexpr int kMargin = 24;
constexpr int kLogoMargin = 16;
// Shared by the notice label's geometry and the dark band paintEvent draws under it.
constexpr int kFooterHeight = 56;

const QColor kBackground(0xFF, 0xFF, 0xFF);
const QColor kInk(0x1C, 0x27, 0x33);
const QColor kAccent(0x1F, 0x5F, 0x8B);
const QColor kMuted(0x6B, 0x77, 0x85);
const QColor kFooterInk(0xD5, 0xDC, 0xE4);

// The label belongs to parent; its own font gets the size and weight, and the colour goes in
// through the WindowText palette role.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, int pointSize, bool bold,
                  const QColor &colour)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont f = label->font();
    f.setPointSize(pointSize);
    f.setBold(bold);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    // Plain text only: a description or notice holding '<' must not be read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The delay is only stored here; nothing counts down until the window is shown.
SplashWindow::SplashWindow(const QString &productDescription, const QString &distributor, int splashDelayMs,
                           QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_remainingMs(splashDelayMs)
{
    initBrandingResources();
    setObjectName(QStringLiteral("frmSplash"));
    setModal(true);
    setFixedSize(kWidth, kHeight);

    const Branding branding = brandingFor(distributor);
    // 480 - 2*24 - 120 - 16 = 296 px, so the text stops before the 120-px logo column and its
    // margin.
    const int textWidth = kWidth - 2 * kMargin - 120 - kLogoMargin; // clear of the logo column

    QLabel *name = makeLabel(this, "lblProductName", QStringLiteral("Noctavox"), 28, true, kAccent);
    name->setGeometry(kMargin, 28, textWidth, 52);

    QLabel *description = makeLabel(this, "lblProductDescription", productDescription, 11, false, kInk);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description->setGeometry(kMargin, 90, textWidth, 96);

    QLabel *version = makeLabel(this, "lblVersion",
                                QStringLiteral("v%1.%2.%3")
                                    .arg(NOCTAVOX_VERSION_MAJOR)
                                    .arg(NOCTAVOX_VERSION_MINOR)
                                    .arg(NOCTAVOX_VERSION_PATCH),
                                10, false, kMuted);
    version->setGeometry(kMargin, 196, textWidth, 24);

    QLabel *notice = makeLabel(this, "lblCopyright", branding.notice, 9, false, kFooterInk);
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The notice sits at y = 300 - 56 = 244, on top of the footer band.
    notice->setGeometry(kMargin, kHeight - kFooterHeight, kWidth - 2 * kMargin, kFooterHeight);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("imgLogo"));
    const QPixmap pixmap(QStringLiteral(":/logo/") + branding.logoKey);
    logo->setPixmap(pixmap);
    // A missing logo still reserves a 120 by 60 slot, the width the text column was kept clear of.
    const QSize logoSize = pixmap.isNull() ? QSize(120, 60) : pixmap.size();
    // Twips become pixels by integer division, e.g. 480 twips / 15 = 32 px from the top; with no
    // value the logo sits kLogoMargin down.
    const int logoTop = branding.logoTopTwips ? *branding.logoTopTwips / TwipsPerPixel : kLogoMargin;
    // Right-aligned: a 120-px logo starts at x = 480 - 16 - 120 = 344.
    logo->setGeometry(kWidth - kLogoMargin - logoSize.width(), logoTop, logoSize.width(), logoSize.height());

    // Only the five labels built above are filtered.
    for (QLabel *label : findChildren<QLabel *>())
        label->installEventFilter(this);

    // Centred on the parent's screen when there is a parent, else on its own; with no screen the
    // position stays as it is.
    if (QScreen *s = parent ? parent->screen() : screen())
        move(s->availableGeometry().center() - rect().center());

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmrSplash"));
    m_timer->setInterval(TickIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &SplashWindow::tick);
}

void SplashWindow::tick()
{
    if (m_closed)
        return;
    m_remainingMs -= TickIntervalMs;
    // A 3750 ms delay reaches 0 on the 15th tick, about 3.75 s after showing; a delay of 0 or less
    // closes on the first tick.
    if (m_remainingMs < 1) {
        m_timer->stop();
        m_closed = true;
        accept();
    }
}

void SplashWindow::closeNow()
{
    // Zero makes the single tick reach -250 and close through the same path; m_closed makes
    // repeated calls harmless.
    m_remainingMs = 0;
    tick();
}

bool SplashWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) {
        closeNow();
        // Returning true consumes the press, so the label does not act on it too.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void SplashWindow::keyPressEvent(QKeyEvent *event)
{
    // Every key closes the window the same way, Escape included, so not QDialog's reject().
    event->accept();
    closeNow();
}

void SplashWindow::mousePressEvent(QMouseEvent *event)
{
    // Accepted so the press does not travel on to the parent widget.
    event->accept();
    closeNow();
}

void SplashWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The labels are painted after this, on top of the background, the 6-px accent strip and the
    // footer band.
    p.fillRect(rect(), kBackground);
    p.fillRect(0, 0, width(), 6, kAccent);
    p.fillRect(0, height() - kFooterHeight, width(), kFooterHeight, kInk);
    // Without a frame the window needs its own edge to stand out from what lies behind it.
    p.setPen(kInk);
    // Shrunk by one pixel so the right and bottom edges of the outline fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void SplashWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The countdown runs from when the window appears, not from when it was built; shown
    // again after closing, it closes on its next tick.
    m_closed = false;
    // The remaining time is not reset, so a second showing closes on its first tick.
    m_timer->start();
}

void showSplash(AppContext &ctx, int splashDelayMs, QWidget *parent)
{
    // With no stored distributor the fixed default is used; exec blocks until accept, and the
    // dialog is destroyed on return.
    SplashWindow splash(ctx.settings.productDescription,
                        ctx.store.readString(QStringLiteral("Distributor"), QStringLiteral("Varnel")), splashDelayMs,
                        parent);
    splash.exec();
}
