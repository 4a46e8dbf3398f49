#pragma once

#include "report/ReportComposition.h"

#include <QDialog>
#include <functional>
#include <vector>

class AppContext;
class DocumentWindow;
class PreviewWindow;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The report dialog: which loggers, readings and columns the current survey's report holds,
// and whether it is printed, previewed or saved as PDF. Opened over a document window it
// prints or saves that window's text instead and offers no report choices.
class ReportDialog : public QDialog
{
    Q_OBJECT
public:
    // document: the active document window, or none for the current survey's report.
    ReportDialog(AppContext &ctx, DocumentWindow *document, QWidget *parent = nullptr);

    ReportOptions options() const;
    const ReportFont &reportFont() const { return m_font; }
    const QStringList &selectedDates() const { return m_selectedDates; }
    bool cancelFlag() const { return m_cancel; }
    bool drawing() const { return m_drawing; }

    // The commands of the dialog's buttons.
    void ok();
    void cancel();
    void preview();
    void choosePrinter();
    void chooseFont();
    void selectDates();
    void saveAsPdf();

    // Shows the preview; modal unless a test looks at it instead.
    std::function<void(PreviewWindow &)> runPreview;

protected:
    void showEvent(QShowEvent *event) override;
    // Cancel, Escape and the close box: a report being drawn stops at its next page.
    void reject() override;

private:
    QCheckBox *addCheck(const char *name, int text, QWidget *parent);
    QPushButton *addButton(const char *name, int text);
    void loadSettings();
    void updateStatusBoxes();
    void enableControls(bool on);
    // What is usable when nothing is drawn: over a document only printing and PDF.
    void enableForChoosing();
    // The composed report, or none when the choices or the printer page do not allow one
    // (the user has been told why).
    std::optional<std::vector<ReportPage>> composeForPrinter();
    // Draws with events let through between pages; the progress goes to the status bar.
    std::function<bool(int)> progress(const std::vector<ReportPage> *pages);
    void beginDrawing();
    void finishDrawing();
    void saveFontSettings();

    AppContext &m_ctx;
    DocumentWindow *m_document;
    ReportFont m_font;
    QStringList m_selectedDates;
    bool m_cancel = false;
    bool m_drawing = false;

    QCheckBox *m_gridRef, *m_deployed, *m_received, *m_comment1, *m_comment2, *m_information;
    QCheckBox *m_all, *m_warning, *m_leak, *m_noLeak, *m_history, *m_summary;
    QLineEdit *m_comment;
    QPushButton *m_ok, *m_cancelButton, *m_preview, *m_printer, *m_fontButton, *m_selectDatesButton, *m_pdf;
};
