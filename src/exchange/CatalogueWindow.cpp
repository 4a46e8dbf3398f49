/*
 * Builds the catalogue dialog around a Catalogue and keeps the widgets in step with it. Each user
 * action calls one Catalogue method and then refresh, which copies the Catalogue's texts, lists
 * and enable flags into the widgets, rebuilding a list only when its content differs. A search
 * runs from a zero-interval timer. find starts it, each timeout calls searchStep for one file, and
 * the timer stops when the search is over or Cancel is pressed. The close box and Escape both go
 * through cancel, which stops any search and hides the dialog without destroying it.
 */
#include "exchange/CatalogueWindow.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Sets the object name and hands the widget back, so widgets can be named inside the initialiser
// list.
template <class W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

CatalogueWindow::CatalogueWindow(AppContext &ctx, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_catalogue(ctx)
    , m_serial(named(new QLineEdit(this), "TxtSerial"))
    , m_serials(named(new QListWidget(this), "ListSer"))
    , m_add(named(new QPushButton(ctx.langText(480), this), "cmdAddSerial"))
    , m_remove(named(new QPushButton(ctx.langText(479), this), "cmdRemoveSer"))
    , m_clear(named(new QPushButton(ctx.langText(478), this), "cmdClearSer"))
    , m_folder(named(new QLineEdit(this), "Dir1"))
    , m_browse(named(new QPushButton(ctx.langText(752), this), "cmdBrowse"))
    , m_files(named(new QListWidget(this), "File1"))
    , m_find(named(new QPushButton(ctx.langText(485), this), "cmdFind"))
    , m_progress(named(new QLabel(this), "Label1"))
    , m_found(named(new QListWidget(this), "List_found"))
    , m_open(named(new QPushButton(ctx.langText(483), this), "CmdOpen"))
    , m_clearFound(named(new QPushButton(ctx.langText(482), this), "Command1"))
    , m_cancel(named(new QPushButton(ctx.langText(486), this), "cmdCancel"))
    , m_stepTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmCatalogue"));
    // Eight characters, the most digits a serial may have.
    m_serial->setMaxLength(8);
    m_found->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The folder's file list is for display only: it takes no focus and no selection.
    m_files->setFocusPolicy(Qt::NoFocus);
    m_files->setSelectionMode(QAbstractItemView::NoSelection);
    m_progress->setWordWrap(true);
    m_progress->setMinimumHeight(m_progress->fontMetrics().lineSpacing() * 2);
    m_find->setDefault(true);
    // With a zero interval the timer fires whenever the event loop is idle. Each timeout reads one
    // file, so painting and clicks get through between files.
    m_stepTimer->setInterval(0);

    auto *serialLabel = named(new QLabel(ctx.langText(481), this), "LblSerial");
    serialLabel->setBuddy(m_serial);
    auto *folderLabel = new QLabel(ctx.langText(753), this);
    folderLabel->setBuddy(m_folder);

    auto *serialButtons = new QVBoxLayout;
    serialButtons->addWidget(m_add);
    serialButtons->addWidget(m_remove);
    serialButtons->addWidget(m_clear);
    serialButtons->addStretch();
    auto *serials = new QGridLayout;
    serials->addWidget(serialLabel, 0, 0);
    serials->addWidget(m_serial, 1, 0);
    serials->addWidget(m_serials, 2, 0);
    serials->addLayout(serialButtons, 1, 1, 2, 1);

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_browse);
    auto *folder = new QVBoxLayout;
    folder->addWidget(folderLabel);
    folder->addLayout(folderRow);
    folder->addWidget(m_files);

    auto *top = new QHBoxLayout;
    top->addLayout(serials, 2);
    top->addLayout(folder, 3);

    auto *foundButtons = new QHBoxLayout;
    foundButtons->addWidget(m_find);
    foundButtons->addWidget(m_open);
    foundButtons->addWidget(m_clearFound);
    foundButtons->addStretch();
    foundButtons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 3);
    layout->addWidget(m_progress);
    layout->addWidget(m_found, 2);
    layout->addLayout(foundButtons);
    resize(640, 480);

    m_serial->setText(m_catalogue.serialText());
    m_folder->setText(QDir::toNativeSeparators(m_catalogue.folder()));

    // Uses textEdited rather than textChanged, so refresh's own setText does not write the setting
    // back.
    connect(m_serial, &QLineEdit::textEdited, this, [this](const QString &text) { m_catalogue.setSerialText(text); });
    connect(m_add, &QPushButton::clicked, this, [this] {
        m_catalogue.addSerial();
        refresh();
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        m_catalogue.removeSerial(m_serials->currentRow());
        refresh();
    });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_catalogue.clearSerials();
        refresh();
    });
    connect(m_browse, &QPushButton::clicked, this, &CatalogueWindow::chooseFolder);
    // Fires on Enter or loss of focus; folderTyped ignores text that matches the current folder.
    connect(m_folder, &QLineEdit::editingFinished, this, &CatalogueWindow::folderTyped);
    connect(m_find, &QPushButton::clicked, this, &CatalogueWindow::find);
    connect(m_stepTimer, &QTimer::timeout, this, &CatalogueWindow::searchStep);
    connect(m_found, &QListWidget::itemDoubleClicked, this, &CatalogueWindow::openSelected);
    connect(m_open, &QPushButton::clicked, this, &CatalogueWindow::openSelected);
    connect(m_clearFound, &QPushButton::clicked, this, [this] {
        m_catalogue.clearFound();
        refresh();
    });
    connect(m_cancel, &QPushButton::clicked, this, &CatalogueWindow::cancel);
    refresh();
}

void CatalogueWindow::refresh()
{
    const QString folder = m_catalogue.folder();
    setWindowTitle(folder.isEmpty() ? m_ctx.langText(477) : QDir::toNativeSeparators(folder));
    // Compared first, so an unchanged text is not set again.
    if (m_serial->text() != m_catalogue.serialText())
        m_serial->setText(m_catalogue.serialText());
    // The serial list is rebuilt only when its length or any entry differs.
    if (m_serials->count() != m_catalogue.serials().size() || [this] {
            for (int i = 0; i < m_serials->count(); ++i)
                if (m_serials->item(i)->text() != m_catalogue.serials()[i])
                    return true;
            return false;
        }()) {
        m_serials->clear();
        m_serials->addItems(m_catalogue.serials());
    }
    // m_shownFiles remembers what the list holds, so an unchanged folder listing is not rebuilt.
    if (m_catalogue.files() != m_shownFiles) {
        m_shownFiles = m_catalogue.files();
        m_files->clear();
        m_files->addItems(m_shownFiles);
    }
    // The found list only grows during a search: new paths are added, the selection stays.
    const QStringList &found = m_catalogue.found();
    // The Catalogue's list only grows or is emptied by clearFound. A shorter list therefore means
    // start over; otherwise only the new tail is appended.
    if (m_found->count() > found.size())
        m_found->clear();
    for (int i = m_found->count(); i < found.size(); ++i)
        m_found->addItem(QDir::toNativeSeparators(found[i]));
    m_progress->setText(m_catalogue.progressText());

    const bool searching = m_catalogue.searching();
    const bool serialButtons = m_catalogue.serialButtonsEnabled();
    m_add->setEnabled(serialButtons);
    m_remove->setEnabled(serialButtons);
    m_clear->setEnabled(serialButtons);
    m_open->setEnabled(m_catalogue.openEnabled());
    // During a search the folder and Find are locked, so the folder cannot change under the
    // search.
    m_find->setEnabled(!searching);
    m_folder->setEnabled(!searching);
    m_browse->setEnabled(!searching);
}

void CatalogueWindow::chooseFolder()
{
    // An empty name leaves the folder as it was.
    const QString chosen = m_ctx.dialogs.folderName(m_ctx.langText(753), m_catalogue.folder());
    if (chosen.isEmpty())
        return;
    m_folder->setText(QDir::toNativeSeparators(chosen));
    m_catalogue.setFolder(chosen);
    refresh();
}

void CatalogueWindow::folderTyped()
{
    // The text is trimmed and converted to forward slashes, the form the Catalogue keeps, before
    // it is compared.
    const QString typed = QDir::fromNativeSeparators(m_folder->text().trimmed());
    if (typed == m_catalogue.folder())
        return;
    m_catalogue.setFolder(typed);
    refresh();
}

void CatalogueWindow::find()
{
    if (m_catalogue.searching())
        return;
    // Takes a folder that was typed but not yet confirmed, so the search uses what the box shows.
    folderTyped();
    const bool started = m_catalogue.startFind();
    refresh();
    if (started)
        m_stepTimer->start();
}

void CatalogueWindow::searchStep()
{
    m_catalogue.step();
    // Stops the timer once step has ended the search after the last file.
    if (!m_catalogue.searching())
        m_stepTimer->stop();
    refresh();
    // Emitted after refresh, so listeners see the updated state.
    emit fileSearched();
}

void CatalogueWindow::openSelected()
{
    QList<int> rows;
    // Rows are gathered in list order, and the files are opened in that order.
    for (int i = 0; i < m_found->count(); ++i) {
        if (m_found->item(i)->isSelected())
            rows.append(i);
    }
    // The dialog hides before each survey opens.
    m_catalogue.openFound(rows, [this] { hide(); });
}

void CatalogueWindow::cancel()
{
    // The timer stops before the search does, so no further step can run after the search has
    // ended.
    m_stepTimer->stop();
    m_catalogue.stop();
    refresh();
    hide();
}

void CatalogueWindow::closeEvent(QCloseEvent *event)
{
    // Closing keeps the window for the next showing, like Cancel.
    event->ignore();
    cancel();
}

void CatalogueWindow::reject()
{
    // Escape takes the same path as Cancel; QDialog::reject is not called.
    cancel();
}
