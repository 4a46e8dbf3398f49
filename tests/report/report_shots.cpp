// Pictures of the report windows for the manual and the review: run under a display (Xvfb)
// as report_shots SURVEY OUTFOLDER. It opens the survey, shows the report dialog for the
// leak report, saves that report as PDF through the dialog, shows the preview at 100 % and
// 50 % and a document window, and photographs the screen after each.
#include "ScriptedDialogs.h"

#include "app/MainWindow.h"
#include "core/AppContext.h"
#include "core/SurveyTable.h"
#include "report/PreviewWindow.h"
#include "report/ReportDialog.h"
#include "survey/SurveyLoader.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Twenty rounds of event processing give queued layouts, repaints and signals time to finish
// before a picture is taken.
void settle()
{
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
}

// Settles first so the screen shows its final state, then runs the ImageMagick import tool on the
// whole root window and waits for it. The exit code is ignored, so if the tool fails, that picture
// is simply missing.
void shoot(const QString &path)
{
    settle();
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Both the survey and the output folder are required. Exit code 2 marks wrong use, and 1 a
    // survey that did not open.
    if (argc < 3)
        return 2;
    const QString survey = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    QTemporaryDir home;
    ScriptedDialogs dialogs;
    // Settings live in an INI file inside a temporary folder that is removed on exit, so the run
    // never touches the user's own settings.
    QSettings settings(home.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    AppContext ctx(QApplication::applicationDirPath(), dialogs, settings);
    initSurveyModule(ctx);

    MainWindow window(ctx);
    window.setGeometry(0, 0, 1280, 770);
    window.show();
    if (!openSurvey(ctx, survey))
        return 1;
    settle();

    ReportDialog dialog(ctx, nullptr, &window);
    // These two boxes are clicked rather than set, so their click handlers run as they would for a
    // user. The other two are only set checked.
    dialog.findChild<QCheckBox *>(QStringLiteral("ChkAll"))->click();
    dialog.findChild<QCheckBox *>(QStringLiteral("ChkLeak"))->click();
    dialog.findChild<QCheckBox *>(QStringLiteral("ChkGridRef"))->setChecked(true);
    dialog.findChild<QCheckBox *>(QStringLiteral("ChkComment1"))->setChecked(true);
    dialog.findChild<QLineEdit *>(QStringLiteral("TxtComment"))->setText(QStringLiteral("Leak report after the night of 2026/11/30"));
    dialog.show();
    // Centres the dialog on a 1280 by 800 screen; for example, a 400 by 300 dialog goes to (440,
    // 250). This has to come after show() so the size is already laid out.
    dialog.move((1280 - dialog.width()) / 2, (800 - dialog.height()) / 2);
    shoot(out.filePath(QStringLiteral("report-dialog.png")));

    // The hook takes the two preview shots on the window it is handed, first at the initial zoom
    // and then at 50.
    dialog.runPreview = [&](PreviewWindow &preview) {
        preview.setGeometry(0, 0, 1280, 800);
        preview.show();
        shoot(out.filePath(QStringLiteral("preview-100.png")));
        preview.setZoom(50);
        shoot(out.filePath(QStringLiteral("preview-50.png")));
    };
    dialog.preview();

    // This queued name answers the save chooser that saveAsPdf opens through the scripted dialogs.
    // With an empty queue the chooser returns an empty name, which counts as Cancel.
    dialogs.files.append(out.filePath(QStringLiteral("Riverside-DMA-leaks.pdf")));
    dialog.saveAsPdf();
    settle();

    window.showDocument(QStringLiteral("Merge report Riverside-DMA.log"),
                        QStringLiteral("Merge of Survey0003 into Riverside-DMA.pdb\n\n"
                                       "00001000007  newest reading 2026/11/30 L 28 5 added\n"
                                       "00001000014  newest reading 2026/11/30 L 45 27 added\n"
                                       "00001000021  newest reading 2026/11/30 N 24 10 added\n"
                                       "00001009999  not in the survey: appended with its readings\n\n"
                                       "3 readings added, 1 logger appended.\n"
                                       "Backup copy: Riverside-DMA.pdb.001\n"));
    shoot(out.filePath(QStringLiteral("document-window.png")));
    // Message boxes raised along the way were answered OK without being shown. Printing their
    // prompts makes any unexpected ones visible in the run's output.
    for (const auto &m : dialogs.messages)
        qWarning("message: %s", qPrintable(m.prompt));
    return 0;
}
