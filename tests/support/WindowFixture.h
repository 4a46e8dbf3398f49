/*
 * Builds a visible MainWindow over the TestContext's AppContext, so menu tests can trigger actions
 * by object name and then inspect the MDI children that result. The constructor swaps the window's
 * URL opener for one that records each URL and reports success. It also wraps the context's status
 * sink, so every status text is kept in tc.statusTexts and still reaches the sink that was there
 * before. surveyFile writes through the same shared survey table the commands use, so each call
 * overwrites slots from 1 upward.
 */
#pragma once

#include "TestContext.h"

#include "app/MainWindow.h"
#include "core/SurveyTable.h"
#include "data/SurveyFile.h"
#include "survey/SurveyDocument.h"
#include "survey/SurveyWindow.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>
#include <memory>

// The main window over a test's own program folder, offscreen, with every question
// answered by the scripted dialogs.
class WindowFixture : public ::testing::Test
{
protected:
    WindowFixture()
    {
        window = std::make_unique<MainWindow>(*tc.ctx);
        window->openUrl = [this](const QUrl &url) {
            openedUrls.append(url);
            return true;
        };
        auto shown = tc.ctx->statusTextSink;
        // The previous sink is copied into the lambda before the replacement is stored; capturing
        // the member itself would make the new sink call itself.
        tc.ctx->statusTextSink = [this, shown](const QString &text) {
            tc.statusTexts.append(text);
            shown(text);
        };
        // Shown so that the visibility checks in the tests see real widget state.
        window->show();
    }

    AppContext &ctx() { return *tc.ctx; }

    // Fixed text fields and one reading in position 1; only the serial, first comment and that
    // reading's level vary between calls.
    static LoggerRecord logger(qint32 serial, const QString &comment1 = QStringLiteral("Hydrant"), qint16 level = 30)
    {
        LoggerRecord r;
        r.serial = serial;
        r.gridRef = QStringLiteral("AB 1234 5678");
        r.comment1 = comment1;
        r.comment2 = QStringLiteral("51.5/-0.1");
        r.deployed = QStringLiteral("2025/03/01");
        r.received = QStringLiteral("21:04:59");
        r.setReading(1, {QStringLiteral("2026/11/30"), QStringLiteral("L"), level, 5});
        r.userComments = QStringLiteral("note");
        return r;
    }

    // A survey file in the test folder holding loggers with the given serials.
    QString surveyFile(const QString &name, const QList<qint32> &serials)
    {
        // Slots are filled from 1: serials {1000001, 1000002} go to slots 1 and 2 as "Logger 1"
        // and "Logger 2", and slot 0 is not touched.
        for (int i = 0; i < serials.size(); ++i)
            ctx().table.slot[size_t(i + 1)] = logger(serials[i], QStringLiteral("Logger %1").arg(i + 1));
        ctx().table.surveyCount = int(serials.size());
        const QString path = tc.path(name);
        // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function
        // that returns a value; a failed write still returns the path.
        EXPECT_EQ(writeSurveyFile(ctx(), path, false, false), SurveyFileOk);
        return path;
    }

    QList<SurveyWindow *> surveyWindows() const
    {
        QList<SurveyWindow *> out;
        // Only subwindows whose widget is a SurveyWindow are kept, so log windows and other
        // children are skipped.
        for (QMdiSubWindow *w : window->mdiArea()->subWindowList())
            if (auto *s = qobject_cast<SurveyWindow *>(w->widget()))
                out.append(s);
        return out;
    }

    QList<QMdiSubWindow *> children() const { return window->mdiArea()->subWindowList(); }

    void trigger(const char *name)
    {
        QAction *a = window->action(QString::fromLatin1(name));
        // A fatal assertion here returns from this helper only, and the calling test carries on.
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
        // Lets queued work started by the action run before the test checks its results.
        QApplication::processEvents();
    }

    QStringList prompts() const
    {
        QStringList out;
        for (const auto &m : tc.dialogs.messages)
            out.append(m.prompt);
        return out;
    }

    QString text(int n) { return ctx().langText(n); }

    TestContext tc;
    std::unique_ptr<MainWindow> window;
    QList<QUrl> openedUrls;
};
