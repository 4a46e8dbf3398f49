#include "app/Branding.h"
#include "app/SplashWindow.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Finds a child label by object name. If there is none it returns null, and most callers then
// dereference it.
QLabel *label(const SplashWindow &w, const char *name)
{
    return w.findChild<QLabel *>(QLatin1String(name));
}

// The default delay of 3750 ms runs out on the 15th tick.
std::unique_ptr<SplashWindow> shownSplash(const QString &distributor = QStringLiteral("Varnel"), int delayMs = 3750)
{
    auto w = std::make_unique<SplashWindow>(QStringLiteral("Leak-noise logger surveys"), distributor, delayMs);
    w->show();
    return w;
}

// logoTopTwips is empty where the logo may stand anywhere in the usual place.
struct BrandingCase
{
    const char *distributor;
    const char *logoKey;
    const char *noticeNames; // a word the notice must hold: whose rights it states
    std::optional<int> logoTopTwips;
};

// Ondrava's notice is checked by its French rights phrase rather than by the name. Its 960 twips
// work out to 64 pixels at 15 twips a pixel.
const BrandingCase kBrandingCases[] = {
    {"Tarvosa", "TARVOSA", "Tarvosa", std::nullopt},
    {"Kelvara", "KELVARA", "Kelvara", std::nullopt},
    {"Ondrava", "ONDRAVA", "Tous droits r\xC3\xA9serv\xC3\xA9s", 960},
    {"Orrinto", "ORRINTO", "Orrinto", std::nullopt},
    {"Zelko", "ZELKO", "Zelko", std::nullopt},
    {"Brumhal", "BRUMHAL", "Brumhal", std::nullopt},
    {"Varnel", "VARNEL", "Varnel", std::nullopt},
    // Anything but an exact match is the maker's.
    {"tarvosa", "VARNEL", "Varnel", std::nullopt},
    {"ONDRAVA", "VARNEL", "Varnel", std::nullopt},
    {"Zelko ", "VARNEL", "Varnel", std::nullopt},
    {" Brumhal", "VARNEL", "Varnel", std::nullopt},
    {"", "VARNEL", "Varnel", std::nullopt},
    {"Acme", "VARNEL", "Varnel", std::nullopt},
};

} // namespace

TEST(Branding, FollowsTheDistributorExactly)
{
    for (const BrandingCase &c : kBrandingCases) {
        SCOPED_TRACE(c.distributor);
        const Branding b = brandingFor(QString::fromUtf8(c.distributor));
        EXPECT_EQ(b.logoKey, QLatin1String(c.logoKey));
        EXPECT_TRUE(b.notice.contains(QString::fromUtf8(c.noticeNames))) << b.notice.toStdString();
        EXPECT_EQ(b.logoTopTwips, c.logoTopTwips);
    }
}

TEST(Branding, EachDistributorHasItsOwnNotice)
{
    QStringList notices;
    for (const char *d : {"Tarvosa", "Kelvara", "Ondrava", "Orrinto", "Zelko", "Brumhal", "Varnel"})
        notices << brandingFor(QLatin1String(d)).notice;
    notices.removeDuplicates();
    EXPECT_EQ(notices.size(), 7);
    for (const QString &n : notices)
        EXPECT_TRUE(n.startsWith(QChar(0x00A9))) << n.toStdString();
}

TEST(SplashWindow, ShowsTheBrandingOfTheDistributor)
{
    for (const BrandingCase &c : kBrandingCases) {
        SCOPED_TRACE(c.distributor);
        const auto w = shownSplash(QString::fromUtf8(c.distributor));
        const Branding b = brandingFor(QString::fromUtf8(c.distributor));
        EXPECT_EQ(label(*w, "lblCopyright")->text(), b.notice);

        // The logo is the distributor's resource picture, whole and inside the window.
        QLabel *logo = label(*w, "imgLogo");
        // Asserting the resource is not null keeps an absent resource from passing as a match.
        const QPixmap expected(QStringLiteral(":/logo/") + QLatin1String(c.logoKey));
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(logo->pixmap().toImage(), expected.toImage());
        EXPECT_EQ(logo->size(), expected.size());
        // The label must be exactly the picture's size and lie wholly inside the window, so no
        // part of the logo is cut off.
        EXPECT_TRUE(w->rect().contains(logo->geometry()));
        if (c.logoTopTwips)
            EXPECT_EQ(logo->y(), *c.logoTopTwips / 15);
        else
            EXPECT_LT(logo->y(), 64); // the usual place, above Ondrava's
    }
}

TEST(SplashWindow, OndravaLogoStandsAt960Twips)
{
    const auto w = shownSplash(QStringLiteral("Ondrava"));
    EXPECT_EQ(label(*w, "imgLogo")->y(), 64);
}

TEST(SplashWindow, ShowsProductDescriptionAndVersion)
{
    // Markup and an ampersand must appear as typed, so the label must use plain text and not
    // render the tags.
    const SplashWindow w(QStringLiteral("Survey <b>tool</b> & logger manager"), QStringLiteral("Varnel"), 3750);
    EXPECT_EQ(w.objectName(), "frmSplash");
    EXPECT_EQ(label(w, "lblProductName")->text(), "Noctavox");
    EXPECT_EQ(label(w, "lblProductDescription")->text(), "Survey <b>tool</b> & logger manager");
    EXPECT_EQ(label(w, "lblProductDescription")->textFormat(), Qt::PlainText);
    EXPECT_EQ(label(w, "lblVersion")->text(), "v6.3.0");
}

TEST(SplashWindow, StandsInTheMiddleOfTheScreen)
{
    const auto w = shownSplash();
    const QPoint screenCentre = w->screen()->availableGeometry().center();
    // Allows one pixel of rounding when the window or screen has an odd size.
    EXPECT_LE((w->geometry().center() - screenCentre).manhattanLength(), 1);
}

TEST(SplashWindow, ClosesWhenTheDelayHasRunOut)
{
    struct Case { int delayMs; int ticksToClose; };
    // 250 ms a tick; the window closes once less than 1 ms is left.
    const Case cases[] = {{3750, 15}, {3751, 16}, {3749, 15}, {250, 1}, {251, 2}, {1, 1}, {0, 1}, {32767, 132}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.delayMs);
        const auto w = shownSplash(QStringLiteral("Varnel"), c.delayMs);
        QTimer *timer = w->findChild<QTimer *>();
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 250);
        QSignalSpy finished(w.get(), &QDialog::finished);

        // Drives the ticks directly instead of waiting on the timer, which only has to be running
        // at 250 ms.
        for (int i = 1; i < c.ticksToClose; ++i)
            w->tick();
        EXPECT_TRUE(w->isVisible());
        // One tick before closing, the time left is the delay less 250 per tick so far. For
        // example, 3751 leaves 1 ms after 15 ticks.
        EXPECT_EQ(w->remainingTime(), c.delayMs - (c.ticksToClose - 1) * 250);
        EXPECT_EQ(finished.count(), 0);

        w->tick();
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(timer->isActive());
        EXPECT_EQ(w->result(), QDialog::Accepted);
        EXPECT_EQ(finished.count(), 1);

        w->tick(); // a tick already queued when it closed does nothing more
        EXPECT_EQ(finished.count(), 1);
    }
}

TEST(SplashWindow, AnyKeyClosesAtOnce)
{
    // Escape too closes it accepted, like every other key.
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Escape, Qt::Key_Return, Qt::Key_A, Qt::Key_F1}) {
        SCOPED_TRACE(key);
        const auto w = shownSplash(QStringLiteral("Varnel"), 32767);
        QSignalSpy finished(w.get(), &QDialog::finished);
        // keyClick sends a press and a release, and the window must close on them only once.
        QTest::keyClick(w.get(), key);
        EXPECT_FALSE(w->isVisible());
        EXPECT_LT(w->remainingTime(), 1);
        EXPECT_EQ(w->result(), QDialog::Accepted);
        EXPECT_EQ(finished.count(), 1);
        EXPECT_FALSE(w->findChild<QTimer *>()->isActive());
    }
}

TEST(SplashWindow, ClickAnywhereClosesAtOnce)
{
    for (const char *target : {"lblProductName", "lblProductDescription", "lblVersion", "lblCopyright", "imgLogo", ""}) {
        SCOPED_TRACE(target);
        const auto w = shownSplash(QStringLiteral("Ondrava"), 32767);
        QSignalSpy finished(w.get(), &QDialog::finished);
        // An empty target clicks the window itself, 20 pixels from its right edge and 230 down.
        if (*target) {
            QLabel *l = label(*w, target);
            ASSERT_NE(l, nullptr);
            QTest::mouseClick(l, Qt::LeftButton);
        } else {
            // A bare part of the window, between the version and the footer.
            QTest::mouseClick(w.get(), Qt::LeftButton, {}, QPoint(w->width() - 20, 230));
        }
        EXPECT_FALSE(w->isVisible());
        EXPECT_LT(w->remainingTime(), 1);
        EXPECT_EQ(w->result(), QDialog::Accepted);
        EXPECT_EQ(finished.count(), 1); // press and release close it once
    }
}
