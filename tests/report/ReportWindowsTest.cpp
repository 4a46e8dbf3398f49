// The report dialog, the preview, the document window and the printer, driven offscreen with
// every question answered by the scripted dialogs. No printer is installed here: the printer
// writes PDF, which pdftotext reads back.
#include "WindowFixture.h"

#include "core/Clock.h"
#include "report/DocumentWindow.h"
#include "report/PreviewWindow.h"
#include "report/ReportDialog.h"
#include "report/ReportPrinter.h"
#include "survey/SurveyLoader.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTest>
#include <QTimer>

namespace {

// The text of a PDF as pdftotext lays it out (8 point Courier: 4.8 points a character).
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {"-layout", "-fixed", "4.8", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfInfo(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The answer of a printer dialog that chooses printing to a PDF file.
std::function<void(QPrinter &)> printToFile(const QString &path)
{
    return [path](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
    };
}

class ReportWindows : public WindowFixture
{
protected:
    // A survey of n loggers, each with a leak reading on 2026/11/30, opened and current.
    SurveyDocument *openLoggers(int n)
    {
        QList<qint32> serials;
        for (int i = 0; i < n; ++i)
            serials.append(1000 + i);
        SurveyDocument *survey = openSurvey(ctx(), surveyFile(QStringLiteral("North.PDB"), serials));
        EXPECT_NE(survey, nullptr);
        survey->makeCurrentSurvey();
        return survey;
    }

    // The current printer writes PDF to the test folder.
    QString printToPdf(const QString &name = QStringLiteral("printed.pdf"))
    {
        const QString path = tc.path(name);
        printToFile(path)(currentPrinter(ctx()));
        return path;
    }

    std::unique_ptr<ReportDialog> reportDialog(DocumentWindow *document = nullptr)
    {
        auto dialog = std::make_unique<ReportDialog>(ctx(), document, window.get());
        dialog->show();
        QApplication::processEvents();
        return dialog;
    }

    template <typename T>
    static T *control(QWidget *dialog, const char *name)
    {
        T *w = dialog->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

} // namespace

TEST_F(ReportWindows, PrintWithoutASurveyOrDocumentSays129)
{
    trigger("mnuFilePrint");
    EXPECT_EQ(prompts(), QStringList{text(129)});
}

// The dialog's choices come from the settings and go back to them on a valid OK; the report
// goes to the printer chosen in the printer dialog, and the printed lines are the composed
// ones.
TEST_F(ReportWindows, PrinterChosenInTheDialogPrintsTheReportAndTheChoicesAreKept)
{
    openLoggers(3);
    ctx().store.writeString(QStringLiteral("ChkGridRef"), QStringLiteral("1"));
    const QString pdf = tc.path(QStringLiteral("chosen.pdf"));
    auto dialog = reportDialog();
    EXPECT_EQ(dialog->windowTitle(), text(320));
    EXPECT_TRUE(control<QCheckBox>(dialog.get(), "ChkGridRef")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(dialog.get(), "ChkAll")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(dialog.get(), "ChkLeak")->isEnabled()); // All Loggers rules
    EXPECT_FALSE(control<QPushButton>(dialog.get(), "CmdSelectDates")->isEnabled());

    tc.dialogs.printerAnswers.append(printToFile(pdf));
    control<QPushButton>(dialog.get(), "PrinterButton")->click();
    control<QCheckBox>(dialog.get(), "ChkComment1")->click();
    control<QLineEdit>(dialog.get(), "TxtComment")->setText(QStringLiteral("night of the 30th"));
    control<QPushButton>(dialog.get(), "OKButton")->click();

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join('\n').toStdString();
    const QString printed = pdfText(pdf);
    EXPECT_TRUE(printed.contains(QStringLiteral("Comment: night of the 30th"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("00001001      12345678      Logger 2             2026/11/30  L 30 5")))
        << printed.toStdString();
    EXPECT_EQ(ctx().store.readString(QStringLiteral("ChkComment1"), QString()), "1");
    EXPECT_EQ(ctx().store.readString(QStringLiteral("ChkHist"), QString()), "0");
    // The progress named the page and the logger, and was cleared at the end.
    ASSERT_FALSE(tc.statusTexts.isEmpty());
    EXPECT_TRUE(tc.statusTexts.contains(text(467) + "0" + text(468) + "3" + text(469) + "1")) << tc.statusTexts.join('|').toStdString();
    EXPECT_EQ(tc.statusTexts.last(), QString());
}

// OK refuses what cannot be printed as asked; the dialog stays open and nothing is written.
TEST_F(ReportWindows, OkRefusesNoStatusNoDatesHeadingsWiderThanThePageAndAPageTooShort)
{
    openLoggers(2);
    const QString pdf = printToPdf();
    const struct
    {
        const char *name;
        std::function<void(ReportDialog &)> choose;
        int message;
    } cases[] = {
        {"no status", [](ReportDialog &d) { control<QCheckBox>(&d, "ChkAll")->click(); }, 443},
        {"summary without dates", [](ReportDialog &d) { control<QCheckBox>(&d, "ChkSummary")->click(); }, 422},
        {"headings too wide",
         [this](ReportDialog &d) {
             for (const char *name : {"ChkGridRef", "ChkDeployed", "ChkReceived", "ChkComment1", "ChkComment2", "chkInformation"})
                 control<QCheckBox>(&d, name)->setChecked(true);
             tc.dialogs.fontAnswers.append(FontChoice{QStringLiteral("Courier New"), 14});
             d.chooseFont(); // warns at once, and keeps the font
             EXPECT_EQ(prompts(), QStringList{text(430)});
             tc.dialogs.messages.clear();
         },
         430},
        {"page too short for the header and a line",
         [this](ReportDialog &) {
             QPrinter &printer = currentPrinter(ctx());
             printer.setPageSize(QPageSize(QSizeF(100, 25), QPageSize::Millimeter, QStringLiteral("strip")));
             printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
         },
         723},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tc.dialogs.messages.clear();
        auto dialog = reportDialog();
        c.choose(*dialog);
        control<QPushButton>(dialog.get(), "OKButton")->click();
        EXPECT_EQ(prompts(), QStringList{text(c.message)});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(QFile::exists(pdf));
    }
    EXPECT_EQ(tc.dialogs.fontFixedPitchOnly, QList<bool>{true});
    EXPECT_EQ(ctx().store.readString(QStringLiteral("FontSize"), QString()), "14");
}

// Cancel while pages are drawn stops at the next page and abandons the document: an earlier
// file of the name stays as it was.
TEST_F(ReportWindows, CancelWhileDrawingAbandonsTheDocument)
{
    openLoggers(400);
    const QString pdf = printToPdf();
    QFile::remove(pdf);
    tc.writeFile(QStringLiteral("printed.pdf"), "earlier");
    auto dialog = reportDialog();
    bool onlyCancelUsable = false;
    auto shown = ctx().statusTextSink;
    ctx().statusTextSink = [&](const QString &status) {
        shown(status);
        if (status.startsWith(text(467) + "2")) {
            onlyCancelUsable = !control<QPushButton>(dialog.get(), "OKButton")->isEnabled()
                               && !control<QCheckBox>(dialog.get(), "ChkHist")->isEnabled()
                               && control<QPushButton>(dialog.get(), "CancelButton")->isEnabled();
            control<QPushButton>(dialog.get(), "CancelButton")->click();
        }
    };
    control<QPushButton>(dialog.get(), "OKButton")->click();
    EXPECT_TRUE(onlyCancelUsable);
    EXPECT_TRUE(dialog->cancelFlag());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(tc.readFile(QStringLiteral("printed.pdf")), "earlier");
    EXPECT_EQ(tc.statusTexts.last(), QString());
    EXPECT_TRUE(prompts().isEmpty());
}

// A print that fails says so, and the dialog stays for another printer.
TEST_F(ReportWindows, FailedPrintSaysSoAndKeepsTheDialog)
{
    openLoggers(2);
    const QString pdf = tc.path(QStringLiteral("no-such-folder/report.pdf"));
    printToFile(pdf)(currentPrinter(ctx()));
    auto dialog = reportDialog();
    control<QPushButton>(dialog.get(), "OKButton")->click();
    ASSERT_EQ(tc.dialogs.messages.size(), 1);
    EXPECT_EQ(tc.dialogs.messages[0].prompt, text(722) + pdf);
    EXPECT_TRUE(dialog->isVisible());
}

// The date list is the checklist, newest first under text 423; choosing again starts afresh
// and the close box chooses nothing.
TEST_F(ReportWindows, SelectDatesUsesTheChecklistNewestFirst)
{
    SurveyDocument *survey = openLoggers(2);
    LoggerRecord older = WindowFixture::logger(77);
    older.setReading(1, {QStringLiteral("2026/10/01"), QStringLiteral("N"), 10, 2});
    older.setReading(2, {QStringLiteral("2026/11/30"), QStringLiteral("W"), 20, 3});
    ctx().table.slot[1] = older;
    ctx().table.surveyCount = 1;
    survey->copyFromDMAModule();
    auto dialog = reportDialog();
    control<QCheckBox>(dialog.get(), "ChkSummary")->click();
    EXPECT_TRUE(control<QPushButton>(dialog.get(), "CmdSelectDates")->isEnabled());

    tc.dialogs.checklistAnswers.append([](QList<ChecklistLine> &lines) { lines[1].checked = true; });
    dialog->selectDates();
    ASSERT_EQ(tc.dialogs.checklistShown.size(), 1);
    QStringList shown;
    for (const ChecklistLine &l : tc.dialogs.checklistShown[0])
        shown << l.text + (l.checked ? "*" : "");
    EXPECT_EQ(shown.join(','), "2026/11/30,2026/10/01");
    EXPECT_EQ(tc.dialogs.checklistCaptions, QStringList{text(423)});
    EXPECT_EQ(dialog->selectedDates(), QStringList{"2026/10/01"});

    tc.dialogs.checklistAnswers.append(std::nullopt); // the close box
    dialog->selectDates();
    EXPECT_TRUE(dialog->selectedDates().isEmpty());
}

// The preview shows the report at its own zoom; the next print is at the report font's size
// whatever zoom the preview was left at.
TEST_F(ReportWindows, PreviewZoomsAndPagesAndItsZoomStaysInThePreview)
{
    openLoggers(400);
    const QString pdf = printToPdf();
    auto dialog = reportDialog();
    int pages = 0;
    dialog->runPreview = [&](PreviewWindow &preview) {
        preview.resize(900, 700);
        preview.show();
        QApplication::processEvents();
        pages = preview.pageCount();
        EXPECT_EQ(preview.windowTitle(), "Print Preview - 100%");
        EXPECT_EQ(preview.findChild<QWidget *>("PrintImage")->hasFocus(), true);

        // Zoom steps: ten down to 10 and no further, up by ten to 200 and no further.
        const struct
        {
            const char *button;
            int presses;
            int zoom;
        } steps[] = {{"Command_ZoomOut", 6, 160}, {"Command_ZoomOut", 10, 200}, {"Command_ZoomIn", 18, 20},
                     {"Command_ZoomIn", 1, 10},   {"Command_ZoomIn", 1, 10},    {"Command_ZoomOut", 1, 20}};
        for (const auto &s : steps) {
            for (int i = 0; i < s.presses; ++i)
                preview.findChild<QPushButton *>(s.button)->click();
            EXPECT_EQ(preview.zoom(), s.zoom) << s.button;
            EXPECT_EQ(preview.windowTitle(), QStringLiteral("Print Preview - %1%").arg(s.zoom));
        }
        preview.setZoom(100);

        // Pages: ">>" and "<<" by whole pages, staying on the last and the first; "<" and ">"
        // half the view; Home the first page. Only the pages in view are drawn.
        auto click = [&](const char *name) { preview.findChild<QPushButton *>(name)->click(); };
        click("CmdPgUp");
        EXPECT_EQ(preview.currentPage(), 0);
        click("CmdPgDn");
        click("CmdPgDn");
        EXPECT_EQ(preview.currentPage(), 2);
        EXPECT_EQ(preview.verticalBar()->value(), 2 * preview.pitch());
        EXPECT_EQ(preview.pagesInView().first, 2);
        EXPECT_LE(preview.pagesInView().second, 3);
        for (int i = 0; i < pages + 2; ++i)
            click("CmdPgDn");
        EXPECT_EQ(preview.currentPage(), pages - 1);
        click("CmdPgUp");
        EXPECT_EQ(preview.currentPage(), pages - 2);
        const int before = preview.verticalBar()->value();
        const int view = preview.findChild<QWidget *>("PrintImage")->height();
        click("CmdLinesUp");
        EXPECT_EQ(preview.verticalBar()->value(), before - view / 2);
        click("CmdLinesDown");
        EXPECT_EQ(preview.verticalBar()->value(), before);
        click("CmdHome");
        EXPECT_EQ(preview.verticalBar()->value(), 0);

        // Zoom keeps the page in view.
        click("CmdPgDn");
        preview.setZoom(50);
        EXPECT_EQ(preview.currentPage(), 1);
        preview.setZoom(200);
        EXPECT_EQ(preview.currentPage(), 1);
        preview.grab(); // draws the pages in view
        QTest::keyClick(preview.findChild<QWidget *>("PrintImage"), Qt::Key_Escape);
        EXPECT_FALSE(preview.isVisible());
    };
    control<QPushButton>(dialog.get(), "CmdPreview")->click();
    EXPECT_GE(pages, 4);
    control<QPushButton>(dialog.get(), "OKButton")->click();
    // Printed at the report font's own size: as many pages as the preview showed at 100 %.
    EXPECT_TRUE(pdfInfo(pdf).contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))))
        << pdfInfo(pdf).toStdString();
}

// Page set-up from the File menu changes the current printer: the next report is landscape.
TEST_F(ReportWindows, PageSetupChoiceIsUsedByTheNextReport)
{
    openLoggers(2);
    const QString pdf = printToPdf();
    tc.dialogs.pageSetupAnswers.append([](QPrinter &printer) { printer.setPageOrientation(QPageLayout::Landscape); });
    trigger("mnuFilePageSetup");
    auto dialog = reportDialog();
    control<QPushButton>(dialog.get(), "OKButton")->click();
    EXPECT_TRUE(pdfInfo(pdf).contains(QStringLiteral("842 x 595 pts"))) << pdfInfo(pdf).toStdString();
}

// Save as PDF writes the report on the printer's page, asks before replacing a file, and
// tells where it went.
TEST_F(ReportWindows, SaveAsPdfWritesTheReportAndAsksBeforeReplacing)
{
    openLoggers(2);
    ctx().settings.defaultPath = tc.path(QString()) + u'/';
    const QString pdf = tc.path(QStringLiteral("North.pdf"));
    auto dialog = reportDialog();
    tc.dialogs.files.append(tc.path(QStringLiteral("North"))); // the suffix is added
    control<QPushButton>(dialog.get(), "CmdSaveAsPdf")->click();
    EXPECT_EQ(tc.dialogs.proposedPaths, QStringList{pdf});
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("00001000      2026/11/30  L 30 5")));
    EXPECT_EQ(tc.statusTexts.last(), text(725) + pdf);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    const QByteArray written = tc.readFile(QStringLiteral("North.pdf"));
    auto again = reportDialog();
    tc.dialogs.files.append(pdf);
    tc.dialogs.answers.append(Dialogs::No);
    control<QPushButton>(again.get(), "CmdSaveAsPdf")->click();
    EXPECT_EQ(prompts(), QStringList{text(337) + pdf + "?"});
    EXPECT_EQ(tc.readFile(QStringLiteral("North.pdf")), written);
    EXPECT_TRUE(again->isVisible());
}

// A document window keeps HTML as HTML and plain text as plain text, and knows whether it
// changed since it was loaded or saved.
TEST_F(ReportWindows, DocumentWindowKeepsItsFormAndTracksChanges)
{
    DocumentWindow html(ctx(), QStringLiteral("/tmp/notes.HTML"), QStringLiteral("<p>Valve <b>shut</b></p>"));
    DocumentWindow plain(ctx(), QStringLiteral("/tmp/notes.txt"), QStringLiteral("<p>Valve <b>shut</b></p>"));
    EXPECT_TRUE(html.isHtml());
    EXPECT_EQ(html.findChild<QTextEdit *>("rtfText")->toPlainText(), "Valve shut");
    EXPECT_TRUE(html.text().contains("font-weight")) << html.text().toStdString();
    EXPECT_FALSE(plain.isHtml());
    EXPECT_EQ(plain.text(), "<p>Valve <b>shut</b></p>");
    EXPECT_FALSE(html.askForSave());
    EXPECT_FALSE(plain.askForSave());
    plain.findChild<QTextEdit *>("rtfText")->append(QStringLiteral("more"));
    EXPECT_TRUE(plain.askForSave());
}

// Closing a changed document asks 228 + caption + "?" (Yes/No/Cancel, exclamation, No
// default); Yes closes only once the save succeeded.
TEST_F(ReportWindows, DocumentCloseQuestion)
{
    const struct
    {
        const char *name;
        bool changed;
        int answer;
        bool saveChoosesFile;
        bool closes;
        bool asked;
    } cases[] = {
        {"unchanged asks nothing", false, 0, false, true, false},
        {"No closes unsaved", true, Dialogs::No, false, true, true},
        {"Cancel keeps it", true, Dialogs::Cancel, false, false, true},
        {"Yes with the save cancelled keeps it", true, Dialogs::Yes, false, false, true},
        {"Yes with the save done closes", true, Dialogs::Yes, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tc.dialogs.messages.clear();
        const QString path = tc.writeFile(QStringLiteral("log.txt"), "first line\n");
        window->showDocument(path, QStringLiteral("first line"));
        QMdiSubWindow *sub = window->mdiArea()->activeSubWindow();
        ASSERT_NE(sub, nullptr);
        if (c.changed)
            sub->findChild<QTextEdit *>("rtfText")->append(QStringLiteral("second line"));
        if (c.answer)
            tc.dialogs.answers = {c.answer, Dialogs::Yes}; // the second: replace the file
        if (c.saveChoosesFile)
            tc.dialogs.files.append(path);
        const bool closed = sub->close();
        QApplication::processEvents();
        EXPECT_EQ(closed, c.closes);
        ASSERT_EQ(!tc.dialogs.messages.isEmpty(), c.asked);
        if (c.asked) {
            EXPECT_EQ(tc.dialogs.messages[0].prompt, text(228) + path + "?");
            EXPECT_EQ(tc.dialogs.messages[0].buttons, 307);
            EXPECT_EQ(tc.dialogs.messages[0].title, AppContext::programTitle());
        }
        if (c.saveChoosesFile)
            EXPECT_EQ(tc.readFile(QStringLiteral("log.txt")), "first line\nsecond line");
        tc.dialogs.answers.clear();
        tc.dialogs.files.clear();
        if (!closed) {
            sub->findChild<DocumentWindow *>()->setAskForSave(false);
            sub->close();
        }
        QApplication::processEvents();
    }
}

// Print over a document window prints its selection, or all of it, and offers no report
// choices.
TEST_F(ReportWindows, PrintOverADocumentPrintsItsSelectionOrAll)
{
    openLoggers(1);
    window->showDocument(QStringLiteral("Merge report North.log"), QStringLiteral("alpha line\nbravo line\ncharlie line"));
    auto *document = window->mdiArea()->activeSubWindow()->findChild<DocumentWindow *>();
    ASSERT_NE(document, nullptr);
    const QString pdf = printToPdf();

    // Through the main window's Print, which shows the dialog modally.
    bool sawDocumentMode = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<ReportDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        sawDocumentMode = !control<QCheckBox>(dialog, "ChkAll")->isEnabled()
                          && !control<QPushButton>(dialog, "CmdPreview")->isEnabled()
                          && control<QPushButton>(dialog, "OKButton")->isEnabled();
        control<QPushButton>(dialog, "OKButton")->click();
    });
    trigger("mnuFilePrint");
    EXPECT_TRUE(sawDocumentMode);
    // The document's own font is not the report's: its words are compared, not its columns.
    QString printed = pdfText(pdf).simplified();
    EXPECT_TRUE(printed.contains("alpha line") && printed.contains("charlie line")) << printed.toStdString();

    auto *edit = document->findChild<QTextEdit *>("rtfText");
    QTextCursor cursor(edit->document());
    cursor.movePosition(QTextCursor::NextBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    auto dialog = reportDialog(document);
    control<QPushButton>(dialog.get(), "OKButton")->click();
    printed = pdfText(pdf).simplified();
    EXPECT_TRUE(printed.contains("bravo line")) << printed.toStdString();
    EXPECT_FALSE(printed.contains("alpha line"));
    EXPECT_TRUE(prompts().isEmpty());
}
