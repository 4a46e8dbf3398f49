// Pictures of the receiver exchange for the documentation and for looking at: run under a
// virtual screen (xvfb-run) with a folder for the pictures. It starts the main window over a
// data folder of its own, receives from the AmbulatorTalk stand-in once while it hangs (the
// busy box, then Cancel) and once from a store filled from samples/receiver (the checklist,
// then the received surveys).

#include "app/MainWindow.h"
#include "app/QtDialogs.h"
#include "core/AppContext.h"
#include "core/SurveyTable.h"
#include "exchange/ReceiverExchange.h"
#include "survey/RecordEditorWindow.h"
#include "survey/SurveyLoader.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <functional>

namespace {

void after(int ms, std::function<void()> step)
{
    QTimer::singleShot(ms, qApp, std::move(step));
}

void shoot(const QString &folder, const QString &name)
{
    QApplication::processEvents();
    QApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name));
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    QTemporaryDir config;
    qputenv("NOCTAVOX_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Noctavox"));
    const QString shots = QApplication::arguments().value(1, QStringLiteral("."));
    QDir().mkpath(shots);

    const QDir samples(QStringLiteral(NOCTAVOX_SOURCE_DIR "/samples"));
    const QDir store(home.filePath(QStringLiteral("receiver")));
    store.mkpath(QStringLiteral("."));
    for (const QString &name : QDir(samples.filePath(QStringLiteral("receiver"))).entryList(QDir::Files))
        QFile::copy(samples.filePath(QStringLiteral("receiver/") + name), store.filePath(name));

    QtDialogs dialogs;
    QSettings settings(QStringLiteral("Noctavox"), QStringLiteral("Noctavox"));
    AppContext ctx(QApplication::applicationDirPath(), dialogs, settings);
    initSurveyModule(ctx);
    loadSettings(ctx);
    initExchangeFolders(ctx);
    RecordEditorWindow editor(ctx);
    ctx.editor = &editor;
    MainWindow window(ctx);
    window.attachEditor(&editor);
    dialogs.setParentWindow(&window);
    window.show();
    openSurvey(ctx, samples.filePath(QStringLiteral("Riverside-DMA.pdb")));

    auto modal = [] { return qobject_cast<QDialog *>(QApplication::activeModalWidget()); };
    // A hanging transfer: the busy box, then Cancel and its message.
    after(1500, [&] {
        qputenv("NOCTAVOX_RECEIVER_MODE", "hang");
        after(2500, [&] {
            shoot(shots, QStringLiteral("busy.png"));
            if (QDialog *busy = modal())
                busy->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
            after(1500, [&] {
                shoot(shots, QStringLiteral("stopped.png"));
                if (QDialog *box = modal())
                    box->accept();
                qunsetenv("NOCTAVOX_RECEIVER_MODE");
                // Receive Selection: the checklist with two patrols ticked, then OK.
                after(500, [&] {
                    after(2500, [&] {
                        if (QDialog *list = modal()) {
                            auto *tree = list->findChild<QTreeWidget *>(QStringLiteral("TreeViewSelect"));
                            for (int i = 0; i < tree->topLevelItemCount(); i += 2)
                                tree->topLevelItem(i)->setCheckState(0, Qt::Checked);
                        }
                        shoot(shots, QStringLiteral("checklist.png"));
                        if (QDialog *list = modal())
                            list->findChild<QPushButton *>(QStringLiteral("CommandOK"))->click();
                        after(2000, [&] {
                            shoot(shots, QStringLiteral("received.png"));
                            QApplication::exit(0);
                        });
                    });
                    window.action(QStringLiteral("mnuAmbulatorReceiveSelection"))->trigger();
                });
            });
        });
        window.action(QStringLiteral("mnuAmbulatorReceiveAll"))->trigger();
    });
    const int code = QApplication::exec();
    // Received surveys are unsaved: leave without the save questions.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->setAttribute(Qt::WA_DeleteOnClose, false);
    std::_Exit(code);
}
