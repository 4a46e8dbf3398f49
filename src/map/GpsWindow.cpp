/*
 * Shows the loggers of one survey as pins on a map and lets the user move, add, edit and delete
 * them, writing the changes back into the survey records. load() installs the tile source,
 * disables the main window, places every logger through placeAllLoggers and addPinForRow, applies
 * the stored display options and switches the program's address2 setting; closeMap undoes these
 * steps in turn. Each placed pin is registered in m_registry by serial, and m_rows keeps the
 * serial shown for each 1-based survey row. The flags m_loading, m_ready and m_busy make the map's
 * own notifications ignored while the window itself changes pins. The clear timer lowers m_busy
 * two ticks later.
 */
#include "map/GpsWindow.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/RecordEditor.h"
#include "core/SurveyTable.h"
#include "core/Workspace.h"
#include "data/FieldChecks.h"
#include "map/MapView.h"
#include "map/TileSource.h"
#include "map/TileSourceFactory.h"
#include "survey/SurveyDocument.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Name of the map set that load gathers every pin into; closeMap deletes it after removing the
// registered pins.
const QString NewDataSet = QStringLiteral("NewDataSet");
// Default read for the three detail options: if any one of them is missing from the store, all
// three start as "0".
const QString NotSet = QStringLiteral("Not Set");

// An error that ends the window's load; number 30000 shows its description, any other the
// general text.
struct LoadError
{
    // The only throw in load uses number 1, so its description is replaced by the general failure
    // text.
    int number;
    QString description;
};

// Qt reads a single & in a button text as a mnemonic marker; doubling keeps it visible, so "L&S"
// becomes "L&&S".
QString doubledAmpersands(QString text)
{
    return text.replace(u'&', QLatin1String("&&"));
}

// Leading and trailing spaces are ignored; text that is not a whole number gives 0, so " 42 "
// gives 42 and "4.5" gives 0.
int listNumber(const QString &text)
{
    return text.trimmed().toInt();
}

QString mapSection()
{
    // The store's section name is a Latin-1 char string; load and save both use it so they share
    // one section.
    return QString::fromLatin1(SettingsStore::mapSection);
}

} // namespace

// ---- Waiting status -----------------------------------------------------------------

WaitingStatusWindow::WaitingStatusWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_label(new QLabel(this))
{
    // A small stay-on-top tool window with one centred label. placeAllLoggers and closeMap create
    // it on demand, set its text and show it only while the GPS window is visible.
    setObjectName(QStringLiteral("frmWaitingStatus"));
    m_label->setObjectName(QStringLiteral("lblStatusText"));
    m_label->setMinimumWidth(280);
    m_label->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->addWidget(m_label);
    setWindowTitle(AppContext::programTitle());
}

void WaitingStatusWindow::setStatusText(const QString &text)
{
    m_label->setText(text);
}

// ---- Building -----------------------------------------------------------------------

GpsWindow::GpsWindow(AppContext &ctx, SurveyDocument *survey, std::function<void(bool)> enableMainWindow,
                     QWidget *parent)
    : QMainWindow(parent)
    , m_ctx(ctx)
    , m_survey(survey)
    , m_enableMainWindow(std::move(enableMainWindow))
{
    setObjectName(QStringLiteral("frmGps"));
    setWindowTitle(QStringLiteral("GPS"));
    // The map must exist before buildControls, which puts it in the layout and wires the buttons
    // to it. setCaptions in turn needs the controls that buildControls made.
    m_map = new MapView(this);
    buildControls();
    buildMenus();
    setCaptions();

    // A 1 ms interval fires on the next pass of the event loop. clearTimerTick restarts it once,
    // so m_busy is lowered after two ticks.
    m_clearTimer.setInterval(1);
    m_clearTimer.setObjectName(QStringLiteral("clearTimer"));
    connect(&m_clearTimer, &QTimer::timeout, this, &GpsWindow::clearTimerTick);
    // Polls every 10 ms for a pending detail refresh (m_reDetail). It is started only when load
    // succeeds and stopped by closeMap.
    m_timer1.setInterval(10);
    m_timer1.setObjectName(QStringLiteral("Timer1"));
    connect(&m_timer1, &QTimer::timeout, this, &GpsWindow::timer1Tick);

    // The mouse handling may open dialogs; it runs after the map has finished with the click.
    connect(m_map, &MapView::mouseButton, this, &GpsWindow::mapMouseButton, Qt::QueuedConnection);
    // Selection, change and modification signals are handled directly. Only the mouse button is
    // queued.
    connect(m_map, &MapView::selectionChanged, this, &GpsWindow::mapSelectionChanged);
    connect(m_map, &MapView::changed, this, &GpsWindow::mapChanged);
    connect(m_map, &MapView::modified, this, &GpsWindow::mapModified);
    connect(m_map, &MapView::deleteRequested, this, &GpsWindow::deleteSelected);
    connect(m_map, &MapView::pointerMoved, this, [this](const GeoPoint &p) {
        // Six decimals of each coordinate, for example "51.500000 / -0.120000".
        m_pointer->setText(QStringLiteral("%1 / %2").arg(p.latitude, 0, 'f', 6).arg(p.longitude, 0, 'f', 6));
    });
    resize(1100, 720);
}

GpsWindow::~GpsWindow()
{
    // A window destroyed without closing (the program ending) still gives everything back.
    if (m_loaded && !m_closed)
        closeMap();
    // The waiting window is created without a parent, so the GPS window deletes it itself.
    delete m_waiting;
}

void GpsWindow::buildControls()
{
    // A column of option boxes on the left; the map takes the rest of the width through stretch
    // factor 1.
    auto *central = new QWidget(this);
    auto *outer = new QHBoxLayout(central);
    auto *side = new QVBoxLayout;
    outer->addLayout(side);
    outer->addWidget(m_map, 1);

    // Makes a named push button whose click runs the given action with this window as context.
    auto button = [this](const QString &name, const QString &text, const std::function<void()> &run) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, run);
        return b;
    };
    auto *camera = new QGroupBox(QStringLiteral("Camera"), this);
    camera->setObjectName(QStringLiteral("fraCamera"));
    auto *cameraGrid = new QGridLayout(camera);
    m_panUp = button(QStringLiteral("cmdPanUp"), QStringLiteral("&Up"), [this] { m_map->pan(8); });
    m_panDown = button(QStringLiteral("cmdPanDown"), QStringLiteral("&Down"), [this] { m_map->pan(2); });
    m_panLeft = button(QStringLiteral("cmdLeft"), QStringLiteral("&Left"), [this] { m_map->pan(4); });
    m_panRight = button(QStringLiteral("cmdPanRight"), QStringLiteral("&Right"), [this] { m_map->pan(6); });
    m_zoomIn = button(QStringLiteral("cmdZoomIn"), QStringLiteral("Zoom &In"), [this] { m_map->zoomIn(); });
    m_zoomOut = button(QStringLiteral("cmdZoomOut"), QStringLiteral("Zoom &Out"), [this] { m_map->zoomOut(); });
    cameraGrid->addWidget(m_panUp, 0, 1);
    cameraGrid->addWidget(m_panLeft, 1, 0);
    cameraGrid->addWidget(m_panRight, 1, 2);
    cameraGrid->addWidget(m_panDown, 2, 1);
    cameraGrid->addWidget(m_zoomIn, 3, 0);
    cameraGrid->addWidget(m_zoomOut, 3, 2);
    side->addWidget(camera);

    auto *actions = new QGroupBox(QStringLiteral("Actions"), this);
    actions->setObjectName(QStringLiteral("fraActions"));
    auto *actionsLayout = new QVBoxLayout(actions);
    // Both radio buttons share the Actions box as parent, so Qt keeps them mutually exclusive.
    // mapMouseButton reads Add Logger to decide whether a left click adds a logger.
    m_rdoSelect = new QRadioButton(QStringLiteral("&Select"), actions);
    m_rdoSelect->setObjectName(QStringLiteral("rdoSelect"));
    m_rdoAddLogger = new QRadioButton(QStringLiteral("&Add Logger"), actions);
    m_rdoAddLogger->setObjectName(QStringLiteral("rdoAddLogger"));
    actionsLayout->addWidget(m_rdoSelect);
    actionsLayout->addWidget(m_rdoAddLogger);
    side->addWidget(actions);

    auto check = [this](QWidget *parent, const QString &name, const QString &text) {
        auto *c = new QCheckBox(text, parent);
        c->setObjectName(name);
        return c;
    };
    auto *display = new QGroupBox(QStringLiteral("Display"), this);
    display->setObjectName(QStringLiteral("fraDisplay"));
    auto *displayLayout = new QVBoxLayout(display);
    // These three boxes get their own slots once all controls exist, further below.
    m_chkLeakOnly = check(display, QStringLiteral("chkLeakOnly"), QStringLiteral("Show Loggers in Leak Mode Only"));
    m_chkShowDetails = check(display, QStringLiteral("chkShowDetails"), QStringLiteral("Show All Details"));
    m_chkLeakDetails = check(display, QStringLiteral("chkLeakDetails"), QStringLiteral("Show Leak &Details"));
    for (QCheckBox *c : {m_chkLeakOnly, m_chkShowDetails, m_chkLeakDetails})
        displayLayout->addWidget(c);
    side->addWidget(display);

    auto *labels = new QGroupBox(QStringLiteral("Label Settings"), this);
    labels->setObjectName(QStringLiteral("fraLabelSettings"));
    auto *labelsLayout = new QVBoxLayout(labels);
    // Texts come from setCaptions. A click on any option relabels every pin on the map with the
    // newly chosen form.
    m_optLS = new QRadioButton(labels);
    m_optLS->setObjectName(QStringLiteral("optDisplayLS"));
    m_optLSLocNum = new QRadioButton(labels);
    m_optLSLocNum->setObjectName(QStringLiteral("optDisplayLSLocNum"));
    m_optLSSerialNo = new QRadioButton(labels);
    m_optLSSerialNo->setObjectName(QStringLiteral("optDisplayLSSerialNo"));
    for (QRadioButton *r : {m_optLS, m_optLSLocNum, m_optLSSerialNo}) {
        labelsLayout->addWidget(r);
        connect(r, &QRadioButton::clicked, this, &GpsWindow::relabelAllPins);
    }
    side->addWidget(labels);

    auto *more = new QGroupBox(QStringLiteral("Additional Information"), this);
    more->setObjectName(QStringLiteral("fraAdditionalInformation"));
    auto *moreLayout = new QVBoxLayout(more);
    // Texts are empty until setCaptions. Any toggle rebuilds the notes of all pins through
    // updateDetails.
    m_chkAdditionalInfo = check(more, QStringLiteral("chkAdditionalInfo"), QString());
    m_chkAddress1 = check(more, QStringLiteral("chkDisplayAddress1"), QString());
    m_chkAddress2 = check(more, QStringLiteral("chkDisplayAddress2"), QString());
    m_chkLocNum = check(more, QStringLiteral("chkDisplayLocNum"), QString());
    m_chkSerialNo = check(more, QStringLiteral("chkDisplaySerialNo"), QString());
    for (QCheckBox *c : {m_chkAdditionalInfo, m_chkAddress1, m_chkAddress2, m_chkLocNum, m_chkSerialNo}) {
        moreLayout->addWidget(c);
        connect(c, &QCheckBox::toggled, this, &GpsWindow::updateDetails);
    }
    side->addWidget(more);
    side->addStretch(1);

    // Show All Details and Show Leak Details exclude each other: each slot unchecks the other box
    // under a signal blocker.
    connect(m_chkShowDetails, &QCheckBox::toggled, this, &GpsWindow::applyShowDetails);
    connect(m_chkLeakDetails, &QCheckBox::toggled, this, &GpsWindow::applyLeakDetails);
    connect(m_chkLeakOnly, &QCheckBox::toggled, this, &GpsWindow::applyLeakOnly);

    setCentralWidget(central);
    m_pointer = new QLabel(this);
    m_pointer->setObjectName(QStringLiteral("lblPointer"));
    statusBar()->addPermanentWidget(m_pointer);
}

void GpsWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    auto add = [this](QMenu *menu, const QString &name, const QString &text, const std::function<void()> &run) {
        QAction *a = menu->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    // Printing uses a high-resolution printer. printTo is called only if the print dialog is
    // accepted.
    add(file, QStringLiteral("mnuPrint"), QStringLiteral("&Print"), [this] {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted)
            printTo(printer);
    })->setShortcut(QKeySequence::Print);
    QMenu *settings = file->addMenu(QStringLiteral("Print Se&ttings"));
    settings->setObjectName(QStringLiteral("mnuPrintSettings"));
    auto *orientation = new QActionGroup(this);
    // These actions have no slots of their own. printTo reads m_portrait when printing, the action
    // group keeps one of them checked, and load checks Landscape.
    m_landscape = add(settings, QStringLiteral("mnuLandscape"), QStringLiteral("&Landscape"), [] {});
    m_portrait = add(settings, QStringLiteral("mnuPortrait"), QStringLiteral("&Portrait"), [] {});
    for (QAction *a : {m_landscape, m_portrait}) {
        a->setCheckable(true);
        orientation->addAction(a);
    }
    file->addSeparator();
    add(file, QStringLiteral("mnuExportGeoJson"), m_ctx.langText(769), [this] { exportMap(MapExportFormat::GeoJson); });
    add(file, QStringLiteral("mnuExportKml"), m_ctx.langText(770), [this] { exportMap(MapExportFormat::Kml); });
    file->addSeparator();
    add(file, QStringLiteral("mnuClose"), QStringLiteral("&Close"), [this] { close(); });

    // Neither menu is attached to a widget. mapMouseButton pops up the pin menu when a logger is
    // selected, and the zoom menu otherwise.
    m_pinMenu = new QMenu(QStringLiteral("Right Click Menu"), this);
    m_pinMenu->setObjectName(QStringLiteral("mnuRightClick"));
    add(m_pinMenu, QStringLiteral("mnuGpsEdit"), QStringLiteral("&Edit"), [this] { editSelected(); });
    add(m_pinMenu, QStringLiteral("MnuGpsDelete"), QStringLiteral("&Delete"), [this] { deleteSelected(); });
    m_zoomMenu = new QMenu(QStringLiteral("Zoom"), this);
    m_zoomMenu->setObjectName(QStringLiteral("mnuZoom"));
    add(m_zoomMenu, QStringLiteral("mnuZoomIn"), QStringLiteral("Zoom &In"), [this] { m_map->zoomIn(); });
    add(m_zoomMenu, QStringLiteral("mnuZoomOut"), QStringLiteral("Zoom &Out"), [this] { m_map->zoomOut(); });
}

void GpsWindow::setCaptions()
{
    // The lookups depend on the object names set in buildControls. The label option texts have
    // their & doubled so they show no mnemonic.
    findChild<QGroupBox *>(QStringLiteral("fraLabelSettings"))->setTitle(m_ctx.langText(677));
    m_optLS->setText(doubledAmpersands(m_ctx.langText(678)));
    m_optLSLocNum->setText(doubledAmpersands(m_ctx.langText(679)));
    m_optLSSerialNo->setText(doubledAmpersands(m_ctx.langText(680)));
    findChild<QGroupBox *>(QStringLiteral("fraAdditionalInformation"))->setTitle(m_ctx.langText(671));
    m_chkAdditionalInfo->setText(m_ctx.langText(672));
    m_chkAddress1->setText(m_ctx.langText(673));
    m_chkAddress2->setText(m_ctx.langText(674));
    m_chkLocNum->setText(m_ctx.langText(675));
    m_chkSerialNo->setText(m_ctx.langText(676));
    m_chkLeakOnly->setText(m_ctx.langText(681));
    m_chkShowDetails->setText(m_ctx.langText(682));
}

// ---- Load and close -----------------------------------------------------------------

bool GpsWindow::load()
{
    // m_loading stays true while the pins are built, so writeBackPin and mapChanged ignore the
    // map's changes. m_ready false makes selection changes ignored.
    m_loading = true;
    m_ready = false;
    // If a hook is set, it is told each step number from 1 to 8 before that step's work; some
    // steps have no work between them.
    auto step = [this](int n) {
        if (beforeLoadStep)
            beforeLoadStep(n);
    };
    try {
        step(1);
        step(2);
        // Without a survey the load ends here, and the user sees the general failure text, because
        // the number is not 30000.
        if (!m_survey)
            throw LoadError{1, m_ctx.langText(129)};
        // The returned source is installed even when a problem is reported. The problem text is
        // shown only after show(), over the window.
        TileSourceChoice choice = makeTileSource(TileSettings::read(m_ctx.store), tileCacheFolder(m_ctx.dataFolder),
                                                 m_ctx.lang);
        const QString sourceProblem = choice.problem;
        // release() leaves the choice without ownership of the source the map now uses.
        m_map->setTileSource(choice.source.release());

        step(3);
        // Starts from an empty registry, so earlier pins cannot be counted twice.
        m_registry.reset();
        // The main window stays disabled while the map is open. closeMap, restoreAfterFailure and
        // withMainWindowEnabled enable it again.
        if (m_enableMainWindow)
            m_enableMainWindow(false);
        m_landscape->setChecked(true);
        m_rowCount = m_survey->lineCount();

        step(4);
        step(5);
        // The window is shown before placing so that the waiting window, shown only while this
        // window is visible, appears during the work.
        m_rdoSelect->setChecked(true);
        show();
        if (!sourceProblem.isEmpty())
            m_ctx.showMessage(sourceProblem, Dialogs::Exclamation, windowTitle());
        // Places every logger whatever its readings. Because m_loading is still true, the pins are
        // gathered into NewDataSet and the view is zoomed to them.
        placeAllLoggers(false);

        step(6);
        // Runs after placing, because checking the boxes fires their slots on the placed pins. A
        // stored Leak Only setting therefore removes the non-leaking pins here.
        loadMapSettings();

        step(7);
        // Comes last, so the location setting is switched only after every earlier step has
        // succeeded.
        switchLocationSystem();

        step(8);
    } catch (const LoadError &error) {
        // LoadError 30000 shows its own description; every other error, including a std::exception
        // from the steps, shows the general text 651.
        m_ctx.showMessage(error.number == 30000 ? error.description : m_ctx.langText(651), Dialogs::Critical,
                          windowTitle());
        restoreAfterFailure();
        return false;
    } catch (const std::exception &) {
        m_ctx.showMessage(m_ctx.langText(651), Dialogs::Critical, windowTitle());
        restoreAfterFailure();
        return false;
    }
    // From here on, map notifications may write pins back. m_loaded lets closeEvent and the
    // destructor call closeMap.
    m_loading = false;
    m_ready = true;
    m_loaded = true;
    m_clearTimer.stop();
    m_timer1.start();
    // Lists the loggers left off the map during placing, in one message.
    showNotShown();
    return true;
}

void GpsWindow::restoreAfterFailure()
{
    // m_closed is set but m_loaded stays false, so neither closeEvent nor the destructor runs
    // closeMap after a failed load.
    m_loading = false;
    m_ready = false;
    m_closed = true;
    // This does nothing if the load failed before switchLocationSystem ran, because the switched
    // flag is still false then.
    restoreLocationSystem();
    m_registry.reset();
    hide();
    if (m_waiting)
        m_waiting->hide();
    if (m_enableMainWindow)
        m_enableMainWindow(true);
}

void GpsWindow::switchLocationSystem()
{
    // The map writes positions as text of its own form, so the location column shows the
    // stored text unchanged while it is open. Only the running program switches: the stored
    // setting keeps the user's choice, whatever happens to the map.
    m_savedAddress2 = m_ctx.settings.address2;
    // The flag lets restoreLocationSystem act once only: a second call cannot overwrite the
    // setting with a stale saved value.
    m_locationSwitched = true;
    m_ctx.settings.address2 = QStringLiteral("0");
    // The editor's address2 box and the comments column header of every open survey are refreshed
    // to follow the changed setting.
    m_ctx.editor->configureAddress2EditBox();
    if (m_ctx.workspace) {
        for (SurveyDocument *survey : m_ctx.workspace->surveyDocuments())
            survey->updateCommentsColumnHeader();
    }
}

void GpsWindow::restoreLocationSystem()
{
    if (!m_locationSwitched)
        return;
    m_locationSwitched = false;
    m_ctx.settings.address2 = m_savedAddress2;
    m_ctx.editor->configureAddress2EditBox();
    if (m_ctx.workspace) {
        for (SurveyDocument *survey : m_ctx.workspace->surveyDocuments())
            survey->updateCommentsColumnHeader();
    }
}

void GpsWindow::closeEvent(QCloseEvent *event)
{
    // Only a map that loaded and is not yet closed is torn down. The close itself is never
    // refused.
    if (m_loaded && !m_closed)
        closeMap();
    event->accept();
}

bool GpsWindow::closeMap()
{
    // Set first, so the destructor and a later closeEvent do not repeat the teardown.
    m_closed = true;
    m_timer1.stop();
    m_clearTimer.stop();
    // The timers are stopped and the selection cleared first, so no tick or selection handler
    // works on pins that are about to go.
    m_map->clearSelection();
    if (m_enableMainWindow)
        m_enableMainWindow(true);
    // Must run while the pins still exist. writeBackPin reads moved positions from them and treats
    // a missing pin as a deleted logger, so deleting the pins first would delete every record.
    writeBackAllPins();
    if (m_survey)
        m_survey->reLoad();
    // Restored after reLoad, so the survey list is rebuilt with the stored text before the user's
    // setting returns.
    restoreLocationSystem();

    if (!m_waiting)
        m_waiting = new WaitingStatusWindow;
    m_waiting->setStatusText(m_ctx.langText(685));
    if (isVisible())
        m_waiting->show();
    // Goes from the last registry entry to the first; an index without an entry is skipped.
    for (int i = m_registry.recordCount() - 1; i >= 0; --i) {
        if (const PushpinEntry *e = m_registry.entry(i))
            m_map->deletePin(e->pin);
    }
    m_map->deleteSet(NewDataSet);
    hide();
    m_waiting->hide();

    // The current state of the option boxes is stored for the next load.
    saveMapSettings();
    m_registry.reset();
    if (m_enableMainWindow)
        m_enableMainWindow(true);
    return true;
}

void GpsWindow::loadMapSettings()
{
    SettingsStore &store = m_ctx.store;
    const QString section = mapSection();
    // Reads a string from the map section, falling back to def when the key is missing.
    auto read = [&](const char *key, const QString &def) {
        return store.readString(section, QString::fromLatin1(key), def);
    };
    QString all = read("OptShowAllDetails", NotSet);
    QString leak = read("OptShowLeakDetails", NotSet);
    QString only = read("OptShowLeakOnly", NotSet);
    // Example: OptShowAllDetails is "1" but OptShowLeakOnly is missing, so all three start off.
    if (all == NotSet || leak == NotSet || only == NotSet)
        all = leak = only = QStringLiteral("0");
    // A missing setting uses the default text. Any option other than LevelSpread or LocNum selects
    // the serial-number button.
    const PinLabelOption option = pinLabelOptionFromSetting(read("MapPointPushPinNames", QStringLiteral("L+S&SerialNo")));
    QRadioButton *chosen = option == PinLabelOption::LevelSpread ? m_optLS
                         : option == PinLabelOption::LocNum    ? m_optLSLocNum
                                                                : m_optLSSerialNo;
    // setChecked does not emit clicked, so the relabel that a user's click would trigger is called
    // directly.
    chosen->setChecked(true);
    relabelAllPins();
    // Only the exact text "1" turns a box on. Each box whose state changes fires updateDetails.
    m_chkSerialNo->setChecked(read("OptSerialNo", QStringLiteral("0")) == QLatin1String("1"));
    m_chkLocNum->setChecked(read("OptSerialLocNum", QStringLiteral("0")) == QLatin1String("1"));
    m_chkAddress1->setChecked(read("OptSerialAddress1", QStringLiteral("0")) == QLatin1String("1"));
    m_chkAddress2->setChecked(read("OptSerialAddress2", QStringLiteral("0")) == QLatin1String("1"));
    m_chkAdditionalInfo->setChecked(read("OptSerialAdditionalInfo", QStringLiteral("0")) == QLatin1String("1"));
    // Show All Details is set before Show Leak Details. If both are stored as "1",
    // applyLeakDetails then silently unchecks Show All, so leak details win.
    m_chkShowDetails->setChecked(all == QLatin1String("1"));
    m_chkLeakDetails->setChecked(leak == QLatin1String("1"));
    // Set last, so a stored Leak Only removes pins after the detail balloons are applied.
    // applyLeakOnly then reapplies Show All Details if it is still checked.
    m_chkLeakOnly->setChecked(only == QLatin1String("1"));
}

void GpsWindow::saveMapSettings()
{
    SettingsStore &store = m_ctx.store;
    const QString section = mapSection();
    auto write = [&](const char *key, bool on) {
        // Each option box is stored as "1" or "0", the form loadMapSettings accepts.
        store.writeString(section, QString::fromLatin1(key), on ? QStringLiteral("1") : QStringLiteral("0"));
    };
    write("OptShowAllDetails", m_chkShowDetails->isChecked());
    write("OptShowLeakDetails", m_chkLeakDetails->isChecked());
    write("OptShowLeakOnly", m_chkLeakOnly->isChecked());
    // The pin label option is stored as text through pinLabelSetting, the counterpart of
    // pinLabelOptionFromSetting in loadMapSettings.
    store.writeString(section, QStringLiteral("MapPointPushPinNames"), pinLabelSetting(labelOption()));
    write("OptSerialNo", m_chkSerialNo->isChecked());
    write("OptSerialLocNum", m_chkLocNum->isChecked());
    write("OptSerialAddress1", m_chkAddress1->isChecked());
    write("OptSerialAddress2", m_chkAddress2->isChecked());
    write("OptSerialAdditionalInfo", m_chkAdditionalInfo->isChecked());
}

// ---- Placing ------------------------------------------------------------------------

QString GpsWindow::mapRow(int row) const
{
    // Rows are 1-based as survey lines are. Row 0 and rows beyond the vector give an empty string.
    return row >= 1 && row < int(m_rows.size()) ? m_rows[size_t(row)] : QString();
}

const LoggerRecord *GpsWindow::recordOf(const QString &serial) const
{
    if (!m_survey)
        return nullptr;
    // Only the first 8 characters form the serial. getRecFromSerial returning 0 means the survey
    // has no such record.
    const int index = m_survey->getRecFromSerial(serialFromText(serial.left(8)));
    return index > 0 ? &m_survey->record(index) : nullptr;
}

MapPin *GpsWindow::pinOf(const QString &serial) const
{
    MapPin *pin = nullptr;
    QString locationNumber, levelAndSpread;
    // A serial the registry does not know gives null.
    if (!m_registry.getDetailsBySerialNo(pin, serial, locationNumber, levelAndSpread))
        return nullptr;
    // A pin the registry still lists but the map no longer holds also gives null.
    return m_map->holds(pin) ? pin : nullptr;
}

// Three modes: all rows; with leakOnly, only rows whose level minus spread is above 15; with
// reAddNonLeaking, only rows at or below 15 that have no pin yet. Example: level 40, spread 20
// gives 20, so the row is skipped when re-adding.
void GpsWindow::placeAllLoggers(bool leakOnly, bool reAddNonLeaking)
{
    if (!m_survey)
        return;
    if (!m_waiting)
        m_waiting = new WaitingStatusWindow;
    // Text 684 is shown when re-adding, 683 when placing.
    m_waiting->setStatusText(m_ctx.langText(reAddNonLeaking ? 684 : 683));
    if (isVisible())
        m_waiting->show();
    m_ctx.setBusy(true);

    m_rowCount = m_survey->lineCount();
    // m_rows grows to lineCount + 1 entries, leaving index 0 unused; it never shrinks here.
    if (int(m_rows.size()) < m_rowCount + 1)
        m_rows.resize(size_t(m_rowCount + 1));
    // The first character of the decimal separator setting, or '.' when the setting is empty, is
    // passed to the correction dialog.
    const QChar locale = m_ctx.settings.decimalSeparator.isEmpty() ? u'.' : m_ctx.settings.decimalSeparator.at(0);
    for (int row = 1; row <= m_rowCount; ++row) {
        const qint32 serial = m_survey->lineSerial(row);
        const QString serialText = formatSerial(serial);
        // Non-numeric level or spread text counts as 0 in this difference.
        const int diff = listNumber(m_survey->lineText(row, SurveyDocument::LevelColumn))
                       - listNumber(m_survey->lineText(row, SurveyDocument::SpreadColumn));
        if (reAddNonLeaking) {
            // Only the loggers the leak filter took away come back.
            if (diff > 15 || pinOf(serialText))
                continue;
        } else if (leakOnly && diff <= 15) {
            continue;
        }
        // A logger whose correction the user declined stays off the map for the rest of the
        // window's life, so later re-adds do not ask again.
        if (m_offMap.contains(serialText))
            continue;
        const QString text = m_survey->lineText(row, SurveyDocument::Comment2Column);
        LatLongCheck check = checkLatLongText(text);
        bool corrected = false;
        if (!check.ok()) {
            const LatLongProblem problem = check.problem;
            // An invalid position is offered to the user for correction. Cancelling leaves the
            // logger off the map and records why.
            const std::optional<QString> answer = askCorrectedLatLongText(m_ctx, text, locale);
            if (!answer) {
                m_offMap.append(serialText);
                // 762 is the out-of-range reason, 764 the empty one, and 761 any other; the
                // original text follows in quotes.
                const QString why = problem == LatLongProblem::OutOfRange ? m_ctx.langText(762)
                                  : problem == LatLongProblem::Empty      ? m_ctx.langText(764)
                                                                          : m_ctx.langText(761);
                m_notShown.append({serialText, why + u'"' + text + u'"'});
                continue;
            }
            // The corrected text is checked again to obtain its coordinates.
            check = checkLatLongText(*answer);
            corrected = true;
        }
        // The corrected flag marks the typed position for writing back at close.
        addPinForRow(row, {check.latitude, check.longitude}, serial, corrected);
    }

    // Notes and balloon states are refreshed for all pins, including those just added. Only one of
    // the two detail modes is applied.
    updateDetails();
    if (m_chkShowDetails->isChecked())
        applyShowDetails();
    else if (m_chkLeakDetails->isChecked())
        applyLeakDetails();

    // Only during load are all pins gathered into NewDataSet, every other set deleted and the view
    // zoomed to the pins, if there are any.
    if (m_loading) {
        m_map->addSet(NewDataSet);
        for (int i = 0; i < m_registry.recordCount(); ++i)
            m_map->moveToSet(m_registry.entry(i)->pin, NewDataSet);
        for (const QString &set : m_map->sets()) {
            if (set != NewDataSet)
                m_map->deleteSet(set);
        }
        if (m_registry.recordCount() > 0)
            m_map->zoomToSet(NewDataSet);
    }
    m_waiting->hide();
    m_ctx.setBusy(false);
}

bool GpsWindow::addPinForRow(int row, const GeoPoint &place, qint32 serial, bool correctedPlace)
{
    const QString serialText = formatSerial(serial);
    // A serial with no survey record gets no pin.
    const LoggerRecord *record = recordOf(serialText);
    if (!record)
        return false;
    const QString locationNumber = record->gridRef;
    const QString ls = levelAndSpreadText(record->readingLevel(1), record->readingSpread(1));
    // A provisional name; setPinLabel replaces it below with the chosen label form.
    const QString firstName = m_optLSSerialNo->isChecked() ? serialText : locationNumberLabel(locationNumber);
    MapPin *pin = m_map->addPin(place, firstName);
    if (!m_registry.add(pin, serialText, locationNumber, ls)) {
        // Two loggers with one serial: the first keeps the place on the map.
        m_map->deletePin(pin);
        m_notShown.append({serialText, m_ctx.langText(763)});
        return false;
    }
    // The symbol comes from the first reading's level minus spread, through leakOnMap.
    pin->setSymbol(leakOnMap(record->readingLevel(1) - record->readingSpread(1)) ? MapPin::Leak : MapPin::NoLeak);
    // A position the user typed in is stored when the map closes, as a moved pin is.
    pin->setMovedByUser(correctedPlace);
    setPinLabel(pin, serialText, locationNumber, ls);
    // m_rows is grown if the row lies beyond it, so rows past lineCount can still be recorded.
    if (row >= int(m_rows.size()))
        m_rows.resize(size_t(row + 1));
    m_rows[size_t(row)] = serialText;
    return true;
}

void GpsWindow::showNotShown()
{
    if (m_notShown.isEmpty())
        return;
    // One message: a heading, then one line per logger with its serial and reason. The list is
    // cleared so each logger is reported once.
    QString text = m_ctx.langText(760);
    for (const NotShown &n : m_notShown)
        text += u'\n' + n.serial + n.reason;
    m_notShown.clear();
    m_ctx.showMessage(text, Dialogs::Exclamation, windowTitle());
}

PinLabelOption GpsWindow::labelOption() const
{
    // If no option is checked, the serial-number form is used.
    if (m_optLS->isChecked())
        return PinLabelOption::LevelSpread;
    if (m_optLSLocNum->isChecked())
        return PinLabelOption::LocNum;
    return PinLabelOption::SerialNo;
}

void GpsWindow::setPinLabel(MapPin *pin, const QString &serial, const QString &locationNumber,
                            const QString &levelAndSpread)
{
    pin->setName(pinLabel(labelOption(), serial, locationNumber, levelAndSpread));
}

void GpsWindow::relabelAllPins()
{
    // Rows with a cleared serial, and serials whose pin is no longer on the map, are skipped.
    for (int row = 1; row < int(m_rows.size()); ++row) {
        const QString &serial = m_rows[size_t(row)];
        if (serial.isEmpty())
            continue;
        MapPin *pin = nullptr;
        QString locationNumber, ls;
        if (!m_registry.getDetailsBySerialNo(pin, serial, locationNumber, ls) || !m_map->holds(pin))
            continue;
        setPinLabel(pin, serial, locationNumber, ls);
    }
}

PinDetails GpsWindow::details() const
{
    PinDetails d;
    d.serial = m_chkSerialNo->isChecked();
    d.locationNumber = m_chkLocNum->isChecked();
    d.address1 = m_chkAddress1->isChecked();
    d.address2 = m_chkAddress2->isChecked();
    d.additionalInfo = m_chkAdditionalInfo->isChecked();
    return d;
}

int GpsWindow::detailBalloonState() const
{
    // Gives balloon state 2 when any detail box is checked, and 1 otherwise. Elsewhere 0 is used
    // for pins whose details are switched off.
    return details().any() ? 2 : 1;
}

// Runs on every detail box toggle.
void GpsWindow::updateDetails()
{
    const PinDetails d = details();
    for (int i = 0; i < m_registry.recordCount(); ++i) {
        const PushpinEntry *e = m_registry.entry(i);
        if (!m_map->holds(e->pin))
            continue;
        // A note is built from the record only when some detail is wanted; otherwise the note is
        // cleared.
        const LoggerRecord *record = d.any() ? recordOf(e->serial) : nullptr;
        e->pin->setNote(record ? pinNote(*record, d) : QString());
        // Only switches between states 1 and 2, so a pin at state 0 keeps it.
        if (d.any() && e->pin->balloonState() == 1)
            e->pin->setBalloonState(2);
        else if (!d.any() && e->pin->balloonState() == 2)
            e->pin->setBalloonState(1);
    }
}

void GpsWindow::applyShowDetails()
{
    const bool on = m_chkShowDetails->isChecked();
    if (on && m_chkLeakDetails->isChecked()) {
        // The blocker keeps applyLeakDetails from running for this uncheck.
        const QSignalBlocker quiet(m_chkLeakDetails);
        m_chkLeakDetails->setChecked(false);
    }
    // Turning the option off sets every pin on the map to state 0.
    const int state = on ? detailBalloonState() : 0;
    for (int i = 0; i < m_registry.recordCount(); ++i) {
        const PushpinEntry *e = m_registry.entry(i);
        if (m_map->holds(e->pin))
            e->pin->setBalloonState(state);
    }
}

void GpsWindow::applyLeakDetails()
{
    const bool on = m_chkLeakDetails->isChecked();
    if (on && m_chkShowDetails->isChecked()) {
        const QSignalBlocker quiet(m_chkShowDetails);
        m_chkShowDetails->setChecked(false);
    }
    // While the option is on, only pins with the Leak symbol get the detail state; every other
    // pin, and all pins when it is off, get 0.
    const int state = detailBalloonState();
    for (int i = 0; i < m_registry.recordCount(); ++i) {
        const PushpinEntry *e = m_registry.entry(i);
        if (!m_map->holds(e->pin))
            continue;
        e->pin->setBalloonState(on && e->pin->symbol() == MapPin::Leak ? state : 0);
    }
}

void GpsWindow::applyLeakOnly()
{
    const bool wasReady = m_ready;
    // While pins are removed or added, m_ready false makes selection changes ignored, and m_busy
    // makes mapChanged and non-closing write-backs do nothing. The clear timer lowers m_busy
    // afterwards.
    m_ready = false;
    m_busy = true;
    if (m_chkLeakOnly->isChecked()) {
        m_map->clearSelection();
        m_selectedSerial.clear();
        // Goes backwards because remove shrinks the registry under the loop.
        for (int i = m_registry.recordCount() - 1; i >= 0; --i) {
            const PushpinEntry *e = m_registry.entry(i);
            if (!m_map->holds(e->pin) || e->pin->symbol() != MapPin::NoLeak)
                continue;
            const QString serial = e->serial;
            // A pin the user moved keeps its new place in the record before it goes.
            writeBackPin(serial, true);
            m_map->deletePin(e->pin);
            m_registry.remove(serial);
            // Cleared rows are skipped by relabelAllPins and writeBackAllPins.
            for (QString &row : m_rows) {
                if (row == serial)
                    row.clear();
            }
        }
        // Adding loggers is blocked while the filter is on, and Select mode is forced.
        m_rdoSelect->setChecked(true);
        m_rdoAddLogger->setEnabled(false);
    } else {
        // Brings back only the loggers the filter removed, then labels them and reports any that
        // could not be placed.
        placeAllLoggers(false, true);
        relabelAllPins();
        m_rdoAddLogger->setEnabled(true);
        showNotShown();
    }
    if (m_chkShowDetails->isChecked())
        applyShowDetails();
    // During load this stays false, since load sets m_ready itself at the end; otherwise it
    // becomes true.
    m_ready = wasReady || !m_loading;
    startClearTimer();
}

// ---- Notifications and timers -------------------------------------------------------

void GpsWindow::startClearTimer()
{
    // A restart while counting does not reset m_clearTicks.
    m_clearTimer.start();
}

void GpsWindow::clearTimerTick()
{
    m_clearTimer.stop();
    // Example: a start at tick 0 gives m_clearTicks 1 and a restart; the next tick gives 2, so the
    // count returns to 0 and m_busy goes false.
    ++m_clearTicks;
    if (m_clearTicks >= 2) {
        m_clearTicks = 0;
        m_busy = false;
        return;
    }
    // The map tells nothing of the window's own pin changes, so the second tick that ends
    // the busy time comes from the timer itself.
    m_clearTimer.start();
}

void GpsWindow::timer1Tick()
{
    // Does nothing until mapDetailsChanged has asked for a refresh.
    if (!m_reDetail)
        return;
    m_reDetail = false;
    // Only the selected logger's note is rebuilt. An unselected or removed pin gives null here and
    // nothing happens.
    if (MapPin *pin = pinOf(m_selectedSerial)) {
        const PinDetails d = details();
        const LoggerRecord *record = recordOf(m_selectedSerial);
        pin->setNote(record && d.any() ? pinNote(*record, d) : QString());
    }
}

void GpsWindow::mapChanged()
{
    // The selected pin's position is written back, then the survey list is reloaded, but only
    // outside loading and busy times.
    if (m_ready && !m_loading && !m_busy && !m_selectedSerial.isEmpty()) {
        writeBackPin(m_selectedSerial);
        if (m_survey)
            m_survey->reLoad();
    }
    // Every notification restarts the clear timer.
    startClearTimer();
}

void GpsWindow::mapModified()
{
    // A change on the map marks the survey as needing to be saved.
    if (m_survey)
        m_survey->askForSave = true;
}

void GpsWindow::mapDetailsChanged()
{
    // Show All Details is reapplied at once; the selected pin's note waits for the next timer1
    // tick.
    if (m_chkShowDetails->isChecked())
        applyShowDetails();
    m_reDetail = true;
}

void GpsWindow::mapSelectionChanged(MapPin *newPin, MapPin *)
{
    // Ignored until the map is ready.
    if (!m_ready)
        return;
    m_selectionType = newPin ? QStringLiteral("Pushpin") : QStringLiteral("Map");
    if (!newPin) {
        m_selectedSerial.clear();
        return;
    }
    QString serial, locationNumber, ls;
    // A pin the registry does not know leaves the previously selected serial in place.
    if (m_registry.getDetailsByPushpinObjRef(newPin, serial, locationNumber, ls))
        m_selectedSerial = serial;
}

void GpsWindow::mapMouseButton(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &point)
{
    // A left click adds a logger when Shift is held or Add Logger mode is on.
    if (button == Qt::LeftButton && ((modifiers & Qt::ShiftModifier) || m_rdoAddLogger->isChecked())) {
        openAddLoggerDialog(point);
        // One click in Add Logger mode adds one logger.
        if (!(modifiers & Qt::ShiftModifier))
            m_rdoSelect->setChecked(true);
    } else if (button == Qt::RightButton) {
        QMenu *menu = m_selectedSerial.isEmpty() ? m_zoomMenu : m_pinMenu;
        // The popup position is converted from map viewport coordinates to screen coordinates.
        menu->popup(m_map->viewport()->mapToGlobal(point));
    }
    // If the map lost its selection while a logger is still selected here, that logger's pin is
    // selected again.
    if (!m_map->selectedPin() && !m_selectedSerial.isEmpty()) {
        if (MapPin *pin = pinOf(m_selectedSerial))
            m_map->selectPin(pin);
    }
}

// ---- Loggers on the map -------------------------------------------------------------

void GpsWindow::withMainWindowEnabled(const std::function<void()> &work)
{
    // The editor lives in the main window, which the map keeps disabled. It is enabled only for
    // the work and disabled again afterwards.
    if (m_enableMainWindow)
        m_enableMainWindow(true);
    work();
    if (m_enableMainWindow)
        m_enableMainWindow(false);
}

void GpsWindow::openAddLoggerDialog(const QPoint &point)
{
    if (!m_survey) {
        m_ctx.showMessage(m_ctx.langText(129));
        return;
    }
    // An empty answer is ignored by frmGPS_NewLogger.
    const QString serial = m_ctx.dialogs.newLoggerSerial(m_ctx.langText(130));
    frmGPS_NewLogger(point, serial);
}

void GpsWindow::frmGPS_NewLogger(const QPoint &point, const QString &serialText)
{
    if (serialText.trimmed().isEmpty() || !m_survey)
        return;
    const qint32 serial = serialFromText(serialText);
    // An invalid serial is reported in its formatted form, followed by text 132.
    if (!isValidSerial(serial)) {
        m_ctx.showMessage(formatSerial(serial) + m_ctx.langText(132));
        return;
    }
    const GeoPoint place = m_map->locationAt(point);
    // The stored position is taken from the map point under the click.
    const QString location = latLongTextForStoring(place.latitude, place.longitude);
    // A full survey says so itself; that is not a serial already in use.
    const bool full = m_survey->recordCount() >= SurveyTable::Capacity;
    // If the record cannot be created, no pin is added. The "in use" message is given only when
    // the survey was not full before the attempt.
    if (!m_survey->createNewGPSRecord(serial, 0, location)) {
        if (!full)
            m_ctx.showMessage(formatSerial(serial) + m_ctx.langText(133));
        return;
    }
    const QString serialText8 = formatSerial(serial);
    const LoggerRecord *record = recordOf(serialText8);
    const QString locationNumber = record ? record->gridRef : QString();
    // Without a record, the level and spread text is built from zeros.
    const QString ls = record ? levelAndSpreadText(record->readingLevel(1), record->readingSpread(1))
                              : levelAndSpreadText(0, 0);
    const QString firstName = m_optLSSerialNo->isChecked() ? serialText8 : locationNumberLabel(locationNumber);
    MapPin *pin = m_map->addPin(place, firstName);
    if (!m_registry.add(pin, serialText8, locationNumber, ls)) {
        m_map->deletePin(pin);
        return;
    }
    // A new logger starts with the NoLeak symbol and balloon state 1, is put into NewDataSet and
    // is selected.
    pin->setSymbol(MapPin::NoLeak);
    setPinLabel(pin, serialText8, locationNumber, ls);
    const PinDetails d = details();
    pin->setNote(record && d.any() ? pinNote(*record, d) : QString());
    pin->setBalloonState(1);
    m_map->moveToSet(pin, NewDataSet);
    m_map->selectPin(pin);
    // The new serial is stored at the next row after the previous count, growing m_rows if needed.
    ++m_rowCount;
    if (int(m_rows.size()) < m_rowCount + 1)
        m_rows.resize(size_t(m_rowCount + 1));
    m_rows[size_t(m_rowCount)] = serialText8;
    // The new record is then shown in the editor, with the main window enabled for that work.
    withMainWindowEnabled([this, serial] {
        const int index = m_survey->getRecFromSerial(serial);
        m_survey->showRecordInEditor(index);
        m_ctx.editor->showEditor();
    });
}

void GpsWindow::editSelected()
{
    if (m_selectedSerial.isEmpty() || !m_survey)
        return;
    // Only the first 8 characters of the selected text form the serial.
    const qint32 serial = serialFromText(m_selectedSerial.left(8));
    withMainWindowEnabled([this, serial] {
        const int line = m_survey->getLineFromSerial(serial);
        // The record's survey line is selected only if it is found (line above 0); the editor is
        // opened either way.
        if (line > 0) {
            m_survey->setSelLine(line);
            m_survey->selectLines({line});
        }
        m_survey->showRecordInEditor(m_survey->getRecFromSerial(serial));
        m_ctx.editor->showEditor();
    });
}

void GpsWindow::deleteSelected()
{
    if (m_selectedSerial.isEmpty() || !m_survey)
        return;
    const QString serial = m_selectedSerial;
    // A yes/no question with the second button as default; only Yes deletes.
    const int answer = m_ctx.showMessage(m_ctx.langText(355) + serial + QStringLiteral(" ?"),
                                         Dialogs::YesNo + Dialogs::Question + Dialogs::DefaultButton2, windowTitle());
    if (answer != Dialogs::Yes)
        return;
    // The pin and registry entry go first, so writeBackPin finds no pin and deletes the survey
    // record.
    if (MapPin *pin = pinOf(serial))
        m_map->deletePin(pin);
    m_registry.remove(serial);
    writeBackPin(serial);
    m_selectedSerial.clear();
    if (m_survey)
        m_survey->reLoad();
}

void GpsWindow::writeBackPin(const QString &serialText, bool closing)
{
    if (!m_survey || serialText.isEmpty())
        return;
    // closing = true gets past the guard used during loading and busy times.
    if (!closing && (m_loading || m_busy))
        return;
    // The record index and the pin are both looked up by the serial formed from the first 8
    // characters.
    const qint32 serial = serialFromText(serialText.left(8));
    const int index = m_survey->getRecFromSerial(serial);
    MapPin *pin = pinOf(formatSerial(serial));
    // A pin missing from the map, or one whose name is empty, counts as deleted.
    if (!pin || pin->name().isEmpty()) {
        // The pin is gone: so is its logger. A serial no longer in the survey changes nothing.
        if (index == 0)
            return;
        m_survey->askForSave = true;
        m_survey->deleteRecordByIndex(index);
        // Rows showing the deleted serial are cleared, so later passes skip them.
        for (QString &row : m_rows) {
            if (row == formatSerial(serial))
                row.clear();
        }
        return;
    }
    // Only a pin the user moved has a place to store; every other record stays as it was.
    if (index == 0 || !pin->movedByUser())
        return;
    const GeoPoint place = pin->location();
    const QString text = latLongTextForStoring(place.latitude, place.longitude);
    // The moved flag is cleared before the compare, so a pin returned to its stored place also
    // stops counting as moved.
    pin->setMovedByUser(false);
    if (m_survey->record(index).comment2 == text)
        return;
    SurveyTable &table = m_ctx.table;
    // The record is edited through the shared transfer slot: copied into it, its comment2 set,
    // then put back at the same index.
    m_survey->getLocalRecByIndex(SurveyTable::TransferSlot, index);
    table.slot[SurveyTable::TransferSlot].comment2 = text;
    m_survey->putLocalRecByIndex(SurveyTable::TransferSlot, index);
    m_survey->askForSave = true;
    const PinDetails d = details();
    // The note is rebuilt from the updated record when any detail is wanted; otherwise it is
    // cleared.
    pin->setNote(d.any() ? pinNote(m_survey->record(index), d) : QString());
}

void GpsWindow::writeBackAllPins()
{
    // Serials are collected first, because writeBackPin can clear entries of m_rows while the loop
    // runs.
    QStringList serials;
    for (const QString &row : m_rows) {
        if (!row.isEmpty())
            serials.append(row);
    }
    for (const QString &serial : serials)
        writeBackPin(serial, true);
}

void GpsWindow::frmGPS_UpdateSerial(qint32 oldSerial, qint32 newSerial)
{
    const QString oldText = formatSerial(oldSerial);
    const QString newText = formatSerial(newSerial);
    // Only the first row showing the old serial is renamed.
    for (QString &row : m_rows) {
        if (row == oldText) {
            row = newText;
            break;
        }
    }
    // The pin must be looked up before the registry is renamed, because pinOf finds pins by
    // serial.
    MapPin *pin = pinOf(oldText);
    m_registry.updateSerialNumber(oldText, newText);
    if (!pin)
        return;
    MapPin *found = nullptr;
    QString locationNumber, ls;
    // The pin is relabelled with the details the registry now holds under the new serial.
    if (m_registry.getDetailsBySerialNo(found, newText, locationNumber, ls))
        setPinLabel(pin, newText, locationNumber, ls);
}

void GpsWindow::frmGPS_refreshLoggers()
{
    if (!m_survey)
        return;
    // The survey is reloaded before reading, so each pin follows the records as they now stand.
    m_survey->reLoad();
    for (const QString &serial : m_rows) {
        if (serial.isEmpty())
            continue;
        const LoggerRecord *record = recordOf(serial);
        MapPin *pin = pinOf(serial);
        if (!record || !pin)
            continue;
        // Location number, level and spread, symbol, label and note are all rebuilt from the first
        // reading of the record.
        const int diff = record->readingLevel(1) - record->readingSpread(1);
        const QString ls = levelAndSpreadText(record->readingLevel(1), record->readingSpread(1));
        m_registry.updateLocNumForSerial(serial, record->gridRef);
        m_registry.updateLevelAndSpreadForSerial(serial, ls);
        pin->setSymbol(leakOnMap(diff) ? MapPin::Leak : MapPin::NoLeak);
        setPinLabel(pin, serial, record->gridRef, ls);
        const PinDetails d = details();
        pin->setNote(d.any() ? pinNote(*record, d) : QString());
    }
}

// ---- Print and export ---------------------------------------------------------------

void GpsWindow::printTo(QPrinter &printer)
{
    // The orientation comes from the Print Settings menu. The survey's dmaName names both the
    // print job and the printed map.
    printer.setPageOrientation(m_portrait->isChecked() ? QPageLayout::Portrait : QPageLayout::Landscape);
    printer.setDocName(m_survey ? m_survey->dmaName : QString());
    m_map->printMap(printer, m_survey ? m_survey->dmaName : QString());
}

void GpsWindow::exportMap(MapExportFormat format)
{
    if (!m_survey)
        return;
    // The file shows the loggers where the map shows them.
    writeBackAllPins();
    const bool geo = format == MapExportFormat::GeoJson;
    const QString caption = m_ctx.langText(geo ? 771 : 772);
    const QString proposed = m_survey->dmaName + mapExportSuffix(format);
    const QString path = m_ctx.dialogs.saveFileName(caption, proposed, mapExportFilter(format));
    if (path.isEmpty())
        return;
    // The export reads the survey records, not the pins, which is why the write-back comes first.
    const MapExportResult result = exportLoggers(*m_survey, format);
    if (!writeMapExport(path, result)) {
        m_ctx.showMessage(m_ctx.langText(759) + path, Dialogs::Exclamation, windowTitle());
        return;
    }
    // The status line shows the exported count, the total and the file name.
    m_ctx.setStatusText(QString::number(result.exported) + m_ctx.langText(773) + QString::number(result.total)
                        + m_ctx.langText(774) + QFileInfo(path).fileName());
    if (!result.skipped.isEmpty()) {
        // Loggers left out of the file are listed, each with its serial and location text in
        // quotes.
        QString text = m_ctx.langText(775);
        for (const MapExportSkip &skip : result.skipped)
            text += u'\n' + formatSerial(skip.serial) + QStringLiteral(": \"") + skip.locationText + u'"';
        m_ctx.showMessage(text, Dialogs::Information, windowTitle());
    }
}
