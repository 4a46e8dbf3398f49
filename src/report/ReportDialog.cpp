/*
 * Builds the report dialog, keeps its controls enabled to suit whether a survey report or a
 * document window's text is handled and whether drawing is under way, and runs printing, preview
 * and PDF saving. options() reads the check boxes into ReportOptions. composeForPrinter checks
 * them against the current printer's page and composes the pages, which the print and PDF paths
 * draw through a progress callback. Two flags tie the steps together. m_drawing, set between
 * beginDrawing and finishDrawing, keeps the enabling code from turning controls back on
 * mid-drawing. m_cancel, set by reject, makes the progress callback stop drawing at the next page.
 */
#include "report/ReportDialog.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/TextUtils.h"
#include "report/DocumentWindow.h"
#include "report/PreviewWindow.h"
#include "report/ReportPrinter.h"
#include "survey/SurveyDocument.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Property marking widgets that enableControls skips; OK and Cancel carry it, so Cancel stays
// usable while drawing and OK is switched by hand.
const char alwaysOn[] = "ALWAYSON";

} // namespace

ReportDialog::ReportDialog(AppContext &ctx, DocumentWindow *document, QWidget *parent)
    : QDialog(parent)
    , runPreview([](PreviewWindow &preview) { preview.exec(); })
    , m_ctx(ctx)
    , m_document(document)
{
    setObjectName(QStringLiteral("frmPrintSetup"));
    setWindowTitle(ctx.langText(320));

    auto *status = new QGroupBox(ctx.langText(407), this);
    status->setObjectName(QStringLiteral("FrameStatus"));
    auto *statusLayout = new QVBoxLayout(status);
    m_all = addCheck("ChkAll", 288, status);
    m_warning = addCheck("ChkWarning", 409, status);
    m_leak = addCheck("ChkLeak", 408, status);
    m_noLeak = addCheck("ChkNotInLeak", 410, status);
    for (QCheckBox *box : {m_all, m_warning, m_leak, m_noLeak})
        statusLayout->addWidget(box);
    statusLayout->addStretch();

    auto *columns = new QGroupBox(ctx.langText(415), this);
    columns->setObjectName(QStringLiteral("FrameLoggerInfo"));
    auto *columnsLayout = new QVBoxLayout(columns);
    m_gridRef = addCheck("ChkGridRef", 363, columns);
    m_deployed = addCheck("ChkDeployed", 162, columns);
    m_received = addCheck("ChkReceived", 163, columns);
    m_comment1 = addCheck("ChkComment1", 299, columns);
    m_comment2 = addCheck("ChkComment2", 300, columns);
    m_information = addCheck("chkInformation", 500, columns);
    for (QCheckBox *box : {m_gridRef, m_deployed, m_received, m_comment1, m_comment2, m_information})
        columnsLayout->addWidget(box);

    m_history = addCheck("ChkHist", 411, this);
    m_summary = addCheck("ChkSummary", 406, this);
    m_selectDatesButton = addButton("CmdSelectDates", 405);

    auto *commentLabel = new QLabel(ctx.langText(418), this);
    commentLabel->setObjectName(QStringLiteral("LblComment"));
    m_comment = new QLineEdit(this);
    m_comment->setObjectName(QStringLiteral("TxtComment"));
    commentLabel->setBuddy(m_comment);

    m_ok = addButton("OKButton", 474);
    m_cancelButton = addButton("CancelButton", 246);
    m_preview = addButton("CmdPreview", 412);
    m_printer = addButton("PrinterButton", 417);
    m_fontButton = addButton("FontButton", 414);
    m_pdf = addButton("CmdSaveAsPdf", 720);
    m_ok->setProperty(alwaysOn, true);
    m_cancelButton->setProperty(alwaysOn, true);
    // Only OK is a default button; addButton turns auto-default off on every other button, so
    // Enter means OK.
    m_ok->setDefault(true);

    auto *choices = new QGridLayout;
    choices->addWidget(status, 0, 0);
    choices->addWidget(columns, 0, 1, 2, 1);
    auto *kind = new QVBoxLayout;
    kind->addWidget(m_history);
    kind->addWidget(m_summary);
    kind->addWidget(m_selectDatesButton);
    kind->addStretch();
    choices->addLayout(kind, 1, 0);
    auto *comment = new QHBoxLayout;
    comment->addWidget(commentLabel);
    comment->addWidget(m_comment, 1);
    auto *side = new QVBoxLayout;
    for (QPushButton *button : {m_ok, m_cancelButton, m_preview, m_pdf, m_printer, m_fontButton})
        side->addWidget(button);
    side->addStretch();
    auto *left = new QVBoxLayout;
    left->addLayout(choices);
    left->addLayout(comment);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(side);

    connect(m_ok, &QPushButton::clicked, this, &ReportDialog::ok);
    connect(m_cancelButton, &QPushButton::clicked, this, &ReportDialog::cancel);
    connect(m_preview, &QPushButton::clicked, this, &ReportDialog::preview);
    connect(m_printer, &QPushButton::clicked, this, &ReportDialog::choosePrinter);
    connect(m_fontButton, &QPushButton::clicked, this, &ReportDialog::chooseFont);
    connect(m_selectDatesButton, &QPushButton::clicked, this, &ReportDialog::selectDates);
    connect(m_pdf, &QPushButton::clicked, this, &ReportDialog::saveAsPdf);
    connect(m_all, &QCheckBox::toggled, this, &ReportDialog::updateStatusBoxes);
    // Select dates is usable only for a summary, with no document window and nothing being drawn.
    connect(m_summary, &QCheckBox::toggled, this, [this] {
        m_selectDatesButton->setEnabled(m_summary->isChecked() && !m_document && !m_drawing);
    });

    // loadSettings runs after the connections, so each setChecked that changes a box already fires
    // its handler; enableForChoosing then settles the final enabled state.
    ctx.setStatusText(QString());
    loadSettings();
    enableForChoosing();
}

QCheckBox *ReportDialog::addCheck(const char *name, int text, QWidget *parent)
{
    auto *box = new QCheckBox(m_ctx.langText(text), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QPushButton *ReportDialog::addButton(const char *name, int text)
{
    auto *button = new QPushButton(m_ctx.langText(text), this);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

void ReportDialog::loadSettings()
{
    const ReportOptions o = loadReportOptions(m_ctx.store);
    m_gridRef->setChecked(o.gridRef);
    m_deployed->setChecked(o.deployed);
    m_received->setChecked(o.received);
    m_comment1->setChecked(o.comment1);
    m_comment2->setChecked(o.comment2);
    m_all->setChecked(o.all);
    m_warning->setChecked(o.warning);
    m_leak->setChecked(o.leak);
    m_noLeak->setChecked(o.noLeak);
    m_history->setChecked(o.history);
    m_summary->setChecked(o.summary);
    // The additional information column is chosen afresh each time.
    m_information->setChecked(false);
    m_font = loadReportFont(m_ctx.store);
}

// today stays unset, so the clock's date is printed; selectedDates come from the last selectDates
// run.
ReportOptions ReportDialog::options() const
{
    ReportOptions o;
    o.gridRef = m_gridRef->isChecked();
    o.deployed = m_deployed->isChecked();
    o.received = m_received->isChecked();
    o.comment1 = m_comment1->isChecked();
    o.comment2 = m_comment2->isChecked();
    o.information = m_information->isChecked();
    o.all = m_all->isChecked();
    o.warning = m_warning->isChecked();
    o.leak = m_leak->isChecked();
    o.noLeak = m_noLeak->isChecked();
    o.history = m_history->isChecked();
    o.summary = m_summary->isChecked();
    o.comment = m_comment->text();
    o.selectedDates = m_selectedDates;
    return o;
}

void ReportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // While drawing, everything but Cancel stays off, so showing again must not re-enable
    // controls.
    if (!m_drawing)
        enableForChoosing();
}

void ReportDialog::updateStatusBoxes()
{
    // The three specific statuses are usable only when All is off, there is no document window and
    // nothing is being drawn.
    const bool on = !m_all->isChecked() && !m_document && !m_drawing;
    for (QCheckBox *box : {m_warning, m_leak, m_noLeak})
        box->setEnabled(on);
}

void ReportDialog::enableControls(bool on)
{
    // findChildren searches recursively, so the check boxes inside both group boxes are reached
    // too.
    for (QWidget *w : findChildren<QWidget *>()) {
        if (!w->property(alwaysOn).toBool() && (qobject_cast<QCheckBox *>(w) || qobject_cast<QPushButton *>(w)
                                                || qobject_cast<QLineEdit *>(w)))
            w->setEnabled(on);
    }
}

void ReportDialog::enableForChoosing()
{
    // Over a document window everything is first turned off and only OK, printer and PDF come
    // back; preview, font and the report choices stay off.
    enableControls(!m_document);
    m_ok->setEnabled(true);
    // A document is printed or saved whole or by its selection, on the printer chosen here.
    m_printer->setEnabled(true);
    m_pdf->setEnabled(true);
    if (!m_document) {
        updateStatusBoxes();
        m_selectDatesButton->setEnabled(m_summary->isChecked());
    }
}

void ReportDialog::reject()
{
    // The flag is set before closing so a drawing in progress sees it at its next page through the
    // progress callback.
    m_cancel = true;
    QDialog::reject();
}

void ReportDialog::cancel()
{
    // Routed through reject so the Cancel button, Escape and the close box all set the same flag.
    reject();
}

std::optional<std::vector<ReportPage>> ReportDialog::composeForPrinter()
{
    // Checks run in this order and the first failure shows its message and gives none: a status
    // chosen, dates for a summary, an open survey, headings that fit the page width, then enough
    // lines.
    const ReportOptions o = options();
    if (!anyStatusSelected(o)) {
        m_ctx.showMessage(m_ctx.langText(443));
        return std::nullopt;
    }
    if (o.summary && o.selectedDates.isEmpty()) {
        m_ctx.showMessage(m_ctx.langText(422));
        return std::nullopt;
    }
    if (!m_ctx.currentSurvey) {
        m_ctx.showMessage(m_ctx.langText(129));
        return std::nullopt;
    }
    // Columns cut off at the page's edge would print as if they were not there.
    QPrinter &printer = currentPrinter(m_ctx);
    const QFont font = reportQFont(m_font);
    if (!lineFits(printer, font, columnHeadings(m_ctx, o))) {
        m_ctx.showMessage(m_ctx.langText(430));
        return std::nullopt;
    }
    const int linesPerPage = measureLinesPerPage(printer, font);
    // measureLinesPerPage already takes ten off, so a page must hold 18 text heights: 18.5 gives
    // 18 - 10 = 8 and passes, 17.9 gives 7 and fails.
    if (linesPerPage < minimumLinesPerPage) {
        m_ctx.showMessage(m_ctx.langText(723));
        return std::nullopt;
    }
    m_ctx.setBusy(true);
    auto pages = composeReport(m_ctx, reportSourceFromDocument(*m_ctx.currentSurvey), o, linesPerPage);
    m_ctx.setBusy(false);
    return pages;
}

std::function<bool(int)> ReportDialog::progress(const std::vector<ReportPage> *pages)
{
    return [this, pages](int drawn) {
        // drawn counts finished pages, so (*pages)[drawn] is the page about to be drawn; without
        // pages, as for a document, or past the end, a generic text with the count is shown.
        if (pages && drawn < int(pages->size()))
            m_ctx.setStatusText(reportProgressText(m_ctx, (*pages)[size_t(drawn)]));
        else
            m_ctx.setStatusText(m_ctx.langText(467) + QString::number(drawn));
        // Between pages, not lines: the place where Cancel gets in.
        QCoreApplication::processEvents();
        return !m_cancel;
    };
}

void ReportDialog::beginDrawing()
{
    // A cancel left from an earlier run is cleared so it cannot stop this one.
    m_cancel = false;
    m_drawing = true;
    enableControls(false);
    // OK carries the alwaysOn property, so enableControls never reaches it and it is turned off
    // here.
    m_ok->setEnabled(false);
}

void ReportDialog::finishDrawing()
{
    m_drawing = false;
    m_ctx.setStatusText(QString());
    enableForChoosing();
}

void ReportDialog::ok()
{
    QPrinter &printer = currentPrinter(m_ctx);
    DrawResult result;
    if (m_document) {
        const std::unique_ptr<QTextDocument> text = m_document->printableDocument();
        beginDrawing();
        result = printTextDocument(printer, *text, progress(nullptr));
    } else {
        const auto pages = composeForPrinter();
        if (!pages)
            return;
        // Options are saved only after a report composed, so a refused choice never overwrites the
        // stored one; preview and PDF never save them.
        saveReportOptions(m_ctx.store, options());
        beginDrawing();
        // The progress callback runs only before the second and later pages, so the first page's
        // text is set here.
        m_ctx.setStatusText(reportProgressText(m_ctx, pages->front()));
        result = printReportPages(printer, *pages, reportQFont(m_font), progress(&*pages));
    }
    finishDrawing();
    // Done closes the dialog, Failed reports and keeps it, and Cancelled shows no message.
    if (result == DrawResult::Done) {
        accept();
    } else if (result == DrawResult::Failed) {
        // The dialog stays, so another printer can be chosen.
        const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
        // The message differs when the printer writes PDF to a file.
        m_ctx.showMessage(m_ctx.langText(toFile ? 722 : 721) + printerDescription(printer), Dialogs::Exclamation,
                          AppContext::programTitle());
    }
}

void ReportDialog::preview()
{
    // A document window has no report to preview, and its preview button stays disabled anyway.
    if (m_document)
        return;
    auto pages = composeForPrinter();
    if (!pages)
        return;
    QPrinter &printer = currentPrinter(m_ctx);
    // The preview gets the report font and the printer's page layout and resolution, so it shows
    // the pages as they would print.
    PreviewWindow window(m_ctx, std::move(*pages), reportQFont(m_font), printer.pageLayout(), printer.resolution(),
                         parentWidget() ? parentWidget() : this);
    runPreview(window);
}

void ReportDialog::choosePrinter()
{
    showPrinterDialog(m_ctx, 0);
}

void ReportDialog::saveFontSettings()
{
    SettingsStore &store = m_ctx.store;
    store.writeString(QStringLiteral("FontName"), m_font.name);
    store.writeString(QStringLiteral("FontSize"), QString::number(float(m_font.size)));
    store.writeBool(QStringLiteral("FontBold"), m_font.bold);
    store.writeBool(QStringLiteral("FontItalic"), m_font.italic);
    store.writeBool(QStringLiteral("FontStrikethru"), m_font.strikethru);
    store.writeBool(QStringLiteral("FontUnderline"), m_font.underline);
}

void ReportDialog::chooseFont()
{
    FontChoice choice{m_font.name, m_font.size, m_font.bold, m_font.italic, m_font.strikethru, m_font.underline};
    if (!m_ctx.dialogs.fontDialog(choice, true))
        return;
    m_font.name = choice.name;
    // A size of zero or less from the font dialog keeps the previous size.
    if (choice.size > 0)
        m_font.size = choice.size;
    m_font.bold = choice.bold;
    m_font.italic = choice.italic;
    m_font.strikethru = choice.strikethru;
    m_font.underline = choice.underline;
    // The font is saved as soon as it is chosen, not when OK is pressed.
    saveFontSettings();
    // The choice is kept; the user is only warned.
    if (!lineFits(currentPrinter(m_ctx), reportQFont(m_font), columnHeadings(m_ctx, options())))
        m_ctx.showMessage(m_ctx.langText(430));
}

void ReportDialog::selectDates()
{
    // Cleared first, so with no survey, no dates or a cancelled checklist the summary has no dates
    // and composeForPrinter refuses it.
    m_selectedDates.clear();
    if (!m_ctx.currentSurvey)
        return;
    const QStringList dates = reportDateList(reportSourceFromDocument(*m_ctx.currentSurvey));
    if (dates.isEmpty())
        return;
    QList<ChecklistLine> lines;
    for (const QString &date : dates)
        lines.append({date, date, false});
    if (!m_ctx.dialogs.checklist(m_ctx.langText(423), lines, m_ctx.langText(474)))
        return;
    // The list is newest first, and checked dates are appended in that order, the order
    // ReportOptions expects.
    for (const ChecklistLine &line : lines) {
        if (line.checked)
            m_selectedDates.append(line.key);
    }
}

void ReportDialog::saveAsPdf()
{
    std::optional<std::vector<ReportPage>> pages;
    QString proposed;
    if (m_document) {
        const QFileInfo caption(m_document->windowTitle());
        // A log window's caption names no folder: its PDF goes where surveys were saved last.
        const bool inFolder = caption.isAbsolute();
        // completeBaseName drops only the last suffix: a caption /data/run.log gives /data/run,
        // and .pdf is added below.
        proposed = (inFolder ? caption.path() + u'/' : m_ctx.settings.defaultPath) + caption.completeBaseName();
    } else {
        pages = composeForPrinter();
        if (!pages)
            return;
        proposed = m_ctx.settings.defaultPath + QFileInfo(m_ctx.currentSurvey->dmaName).completeBaseName();
    }
    // The button's text serves as title, with its ampersand and trailing dots removed.
    const QString title = m_ctx.langText(720).remove(u'&').remove(QLatin1String("..."));
    QString path = m_ctx.dialogs.saveFileName(title, proposed + QLatin1String(".pdf"), m_ctx.langText(724));
    if (path.isEmpty())
        return;
    // Case is ignored, so report.PDF is kept while report.txt becomes report.txt.pdf.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QLatin1String(".pdf");
    // Overwriting needs an explicit Yes; No is the default button.
    if (QFileInfo::exists(path)
        && m_ctx.showMessage(m_ctx.langText(337) + path + u'?', Dialogs::YesNo + Dialogs::Critical + Dialogs::DefaultButton2,
                             AppContext::programTitle()) != Dialogs::Yes)
        return;

    // The PDF uses the current printer's page layout, the page the report was measured and
    // composed against.
    const QPageLayout layout = currentPrinter(m_ctx).pageLayout();
    DrawResult result;
    if (m_document) {
        const std::unique_ptr<QTextDocument> text = m_document->printableDocument();
        beginDrawing();
        result = writeTextDocumentPdf(path, *text, layout, progress(nullptr));
    } else {
        beginDrawing();
        m_ctx.setStatusText(reportProgressText(m_ctx, pages->front()));
        result = writeReportPdf(path, *pages, reportQFont(m_font), layout, progress(&*pages));
    }
    finishDrawing();
    // On success the status bar names the written file; on Failed or Cancelled writePdf has left
    // no new file.
    if (result == DrawResult::Done) {
        m_ctx.setStatusText(m_ctx.langText(725) + path);
        accept();
    } else if (result == DrawResult::Failed) {
        m_ctx.showMessage(m_ctx.langText(722) + path, Dialogs::Exclamation, AppContext::programTitle());
    }
}
