/*
 * Answers the program's dialog requests with Qt's standard dialogs and the program's own dialog
 * classes, each run modally over m_parent or, for some, over the active window. message() turns a
 * combined code into a QMessageBox and maps the clicked button back to the program's answer codes.
 * The form dialogs take a form and an accept callback. The editing methods copy results back into
 * the caller's data only when their dialog was accepted.
 */
#include "app/QtDialogs.h"

#include "app/OptionsDialog.h"
#include "widgets/BusyDialog.h"
#include "widgets/ChecklistDialog.h"
#include "link/AccessCodeDialog.h"
#include "survey/AddLoggerDialog.h"
#include "survey/DateDialog.h"
#include "survey/FillDialog.h"
#include "survey/HistoryDialog.h"
#include "survey/ReadingTexts.h"
#include "survey/UpdateAddInfoDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The buttons of one message kind, in display order, each paired with the answer code message()
// returns for it.
struct ButtonSet
{
    QList<QPair<QMessageBox::StandardButton, int>> buttons; // Qt button, answer code
};

// Any kind without a case here gives a single OK button.
ButtonSet buttonSet(int kind)
{
    using B = QMessageBox;
    switch (kind) {
    case Dialogs::OkCancel: return {{{B::Ok, Dialogs::Ok}, {B::Cancel, Dialogs::Cancel}}};
    case Dialogs::AbortRetryIgnore: return {{{B::Abort, Dialogs::Abort}, {B::Retry, Dialogs::Retry}, {B::Ignore, Dialogs::Ignore}}};
    case Dialogs::YesNoCancel: return {{{B::Yes, Dialogs::Yes}, {B::No, Dialogs::No}, {B::Cancel, Dialogs::Cancel}}};
    case Dialogs::YesNo: return {{{B::Yes, Dialogs::Yes}, {B::No, Dialogs::No}}};
    case Dialogs::RetryCancel: return {{{B::Retry, Dialogs::Retry}, {B::Cancel, Dialogs::Cancel}}};
    default: return {{{B::Ok, Dialogs::Ok}}};
    }
}

} // namespace

int QtDialogs::message(const QString &prompt, int buttons, const QString &title)
{
    QMessageBox box(m_parent);
    // An empty title falls back to a fixed application title.
    box.setWindowTitle(title.isEmpty() ? QStringLiteral("Noctavox") : title);
    box.setText(prompt);
    // The icon is chosen from the bits under mask 0x70 and the button set from the bits under mask
    // 0x7, so both combine with the default-button flags in one code.
    switch (buttons & 0x70) {
    case Critical: box.setIcon(QMessageBox::Critical); break;
    case Question: box.setIcon(QMessageBox::Question); break;
    case Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Information: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    const ButtonSet set = buttonSet(buttons & 0x7);
    for (const auto &b : set.buttons)
        box.addButton(b.first);
    // DefaultButton3 is tested first and wins if both flags are set. A default past the end of the
    // set is dropped; for example, DefaultButton3 with YesNo sets no default.
    const int defaultIndex = (buttons & DefaultButton3) ? 2 : (buttons & DefaultButton2) ? 1 : 0;
    if (defaultIndex < set.buttons.size())
        box.setDefaultButton(set.buttons[defaultIndex].first);
    // Escape answers Cancel where there is one, otherwise the last button (No, OK).
    box.setEscapeButton(set.buttons.last().first);
    box.exec();
    // The clicked standard button is matched back to its answer code. If none matches, the last
    // button's answer is returned, as for Escape.
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto &b : set.buttons) {
        if (b.first == clicked)
            return b.second;
    }
    return set.buttons.last().second;
}

std::optional<QString> QtDialogs::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    bool ok = false;
    // Cancel gives nullopt, so an accepted empty text stays distinct from no answer.
    const QString text = QInputDialog::getText(m_parent, title, prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtDialogs::openFileName(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(m_parent, caption, folder, filter);
}

QString QtDialogs::saveFileName(const QString &caption, const QString &proposedPath, const QString &filter)
{
    // The commands ask their own overwrite question where one is due.
    return QFileDialog::getSaveFileName(m_parent, caption, proposedPath, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString QtDialogs::newLoggerSerial(const QString &prompt)
{
    AddLoggerDialog dialog(prompt, m_parent);
    dialog.exec();
    return dialog.serial();
}

bool QtDialogs::editReading(const ReadingDialogCaptions &captions, ReadingTexts &row,
                            const std::function<bool(ReadingTexts &)> &accept)
{
    // Over the window the user double-clicked in (the record editor), so it is not hidden
    // behind it.
    QWidget *parent = QApplication::activeWindow() ? QApplication::activeWindow() : m_parent;
    HistoryDialog dialog(captions, row, accept, parent);
    // row is overwritten only on acceptance; a cancelled dialog leaves the caller's values as they
    // were.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    row = dialog.reading();
    return true;
}

QString QtDialogs::folderName(const QString &caption, const QString &folder)
{
    return QFileDialog::getExistingDirectory(m_parent, caption, folder);
}

bool QtDialogs::fillDialog(FillForm &form, const std::function<bool(FillForm &)> &accept)
{
    FillDialog dialog(form, accept, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::dateDialog(DateForm &form, const std::function<bool(DateForm &)> &accept)
{
    DateDialog dialog(form, accept, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::additionalInfoDialog(AddInfoForm &form, const std::function<bool(AddInfoForm &)> &accept)
{
    UpdateAddInfoDialog dialog(form, accept, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::optionsDialog(Options &options)
{
    // Settings accepted on OK are already stored by Options::ok() by the time this returns.
    OptionsDialog dialog(options, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::checklist(const QString &caption, QList<ChecklistLine> &lines, const QString &okText)
{
    ChecklistDialog dialog(caption, lines, okText, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // lines is replaced only when the list was accepted.
    lines = dialog.lines();
    return true;
}

// Field exchange: receiver and handheld.
bool QtDialogs::waitWhileBusy(const QString &caption, const QString &text, const QString &cancelText,
                              const std::function<bool()> &done)
{
    BusyDialog dialog(caption, text, cancelText, done, m_parent);
    // The result is BusyDialog::wait's, and the done callback is handed to it unchanged.
    return dialog.wait();
}

QStringList QtDialogs::openFileNames(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileNames(m_parent, caption, folder, filter);
}

// Reports
bool QtDialogs::fontDialog(FontChoice &font, bool fixedPitchOnly)
{
    QFont initial(font.name);
    // A size of zero or less keeps QFont's default point size.
    if (font.size > 0)
        initial.setPointSizeF(font.size);
    initial.setBold(font.bold);
    initial.setItalic(font.italic);
    initial.setStrikeOut(font.strikethru);
    initial.setUnderline(font.underline);
    bool ok = false;
    // Opens over the active window when there is one, as the print dialogs do. fixedPitchOnly
    // limits the list to monospaced fonts.
    const QFont chosen = QFontDialog::getFont(&ok, initial, QApplication::activeWindow() ? QApplication::activeWindow() : m_parent,
                                              QString(), fixedPitchOnly ? QFontDialog::MonospacedFonts : QFontDialog::FontDialogOptions());
    // Cancel leaves every field of font as it was.
    if (!ok)
        return false;
    font.name = chosen.family();
    font.size = chosen.pointSizeF();
    font.bold = chosen.bold();
    font.italic = chosen.italic();
    font.strikethru = chosen.strikeOut();
    font.underline = chosen.underline();
    return true;
}

// The int argument is not used; the chosen settings go straight into printer.
bool QtDialogs::printerDialog(QPrinter &printer, int)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow() ? QApplication::activeWindow() : m_parent);
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::pageSetupDialog(QPrinter &printer)
{
    QPageSetupDialog dialog(&printer, QApplication::activeWindow() ? QApplication::activeWindow() : m_parent);
    return dialog.exec() == QDialog::Accepted;
}

// The logger link
QString QtDialogs::enterPassword(const QString &caption)
{
    AccessCodeDialog dialog(caption, m_parent);
    dialog.exec();
    return dialog.stringPassword();
}
