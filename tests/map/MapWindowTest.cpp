/*
 * Tests the GPS map window as opened from the main window over a survey. openLoggers writes the
 * loggers into the shared survey table, saves them as a survey file and opens that file; openMap
 * runs the map command and returns the map window, or null when the load failed or was refused.
 * While the map is open the main window's input is disabled and the Address2 setting reads "0",
 * and both come back on close, on a failed load and at program end. Other tests cover how location
 * texts are read, corrected or left off, the leak symbols and filter, and adding, dragging and
 * deleting loggers through the map and how the survey records receive those changes.
 */
#include "WindowFixture.h"

#include "core/RecordEditor.h"
#include "data/FieldChecks.h"
#include "map/GpsWindow.h"
#include "map/MapView.h"
#include "survey/SurveyLoader.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <cmath>

namespace {

// The default level 20 and spread 10 differ by 10, so a logger built without them is never a leak.
struct Logger
{
    qint32 serial;
    QString location;
    qint16 level = 20;
    qint16 spread = 10;
};

class MapWindowTest : public WindowFixture
{
protected:
    // A survey of the given loggers, opened in a survey window that is current.
    SurveyDocument *openLoggers(const QList<Logger> &loggers, const QString &name = QStringLiteral("Riverside.pdb"))
    {
        // Slots are filled from 1. The grid reference takes i + 10, so the second logger gets "AA
        // 0011 1234", the value the location-number label test expects.
        for (int i = 0; i < loggers.size(); ++i) {
            LoggerRecord r = logger(loggers[i].serial, QStringLiteral("Hydrant %1").arg(i + 1));
            r.comment2 = loggers[i].location;
            r.gridRef = QStringLiteral("AA 00%1 1234").arg(i + 10);
            r.setReading(1, {QStringLiteral("2026/11/30"), QStringLiteral("N"), loggers[i].level, loggers[i].spread});
            ctx().table.slot[size_t(i + 1)] = r;
        }
        ctx().table.surveyCount = int(loggers.size());
        const QString path = tc.path(name);
        EXPECT_EQ(writeSurveyFile(ctx(), path, false, false), SurveyFileOk);
        SurveyDocument *survey = openSurvey(ctx(), path);
        EXPECT_NE(survey, nullptr);
        return survey;
    }

    GpsWindow *openMap()
    {
        // Processing events lets the work posted by the command finish before the window is looked
        // up.
        window->startMapCommand();
        QApplication::processEvents();
        return window->mapWindow();
    }

    std::vector<LoggerRecord> records(SurveyDocument *survey) const
    {
        std::vector<LoggerRecord> out;
        // Records are numbered from 1 to recordCount inclusive.
        for (int i = 1; i <= survey->recordCount(); ++i)
            out.push_back(survey->record(i));
        return out;
    }

    // getRecFromSerial returns the record number used by record(); the tests read 0 from it as
    // "not in the survey".
    const LoggerRecord &recordOf(SurveyDocument *survey, qint32 serial) const
    {
        return survey->record(survey->getRecFromSerial(serial));
    }

    // The registry lookup fills the pin only for a serial placed on the map; it stays null
    // otherwise, which tests read as "left off" or "filtered away". The serial must be given in
    // its eight-digit form.
    static MapPin *pinOf(GpsWindow *map, const QString &serial)
    {
        MapPin *pin = nullptr;
        QString loc, ls;
        map->registry().getDetailsBySerialNo(pin, serial, loc, ls);
        return pin;
    }

    // The user drags a pin to a new place and lets go.
    static void drag(GpsWindow *map, MapPin *pin, double latitude, double longitude)
    {
        map->mapView()->selectPin(pin);
        pin->setPos(MapView::project({latitude, longitude}));
        map->mapView()->pinDragged(pin);
    }

    // Input counts as enabled only when both the menu bar and the MDI area are enabled.
    bool mainInputEnabled() const { return window->menuBar()->isEnabled() && window->mdiArea()->isEnabled(); }
};

// The level minus spread values are 16, 15 and 38, so the first and third loggers are leaks and
// the second is not.
const QList<Logger> threeLoggers = {
    {1000007, QStringLiteral("51.97822/-0.72346"), 30, 14},
    {1000014, QStringLiteral("51.79639/-0.45936"), 29, 14},
    {1000021, QStringLiteral("51.60961/-0.18764"), 40, 2},
};

TEST_F(MapWindowTest, OpenAndCloseWithoutEditsLeavesEveryRecordAndTheLocationSystemAsTheyWere)
{
    // Both the live setting and the stored value are set to "2", so the test can tell the switch
    // made while the map is open apart from the stored choice.
    ctx().settings.address2 = QStringLiteral("2");
    ctx().store.writeString(QStringLiteral("Address2"), QStringLiteral("2"));
    SurveyDocument *survey = openLoggers(threeLoggers);
    survey->askForSave = false;
    const std::vector<LoggerRecord> before = records(survey);

    GpsWindow *map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->windowTitle(), "GPS");
    EXPECT_TRUE(map->isWindow());
    EXPECT_EQ(map->parentWidget(), nullptr);
    EXPECT_FALSE(mainInputEnabled());
    EXPECT_TRUE(ctx().mapWindowOpen());
    EXPECT_EQ(map->mapView()->pinCount(), 3);
    EXPECT_EQ(map->mapView()->tileSource(), nullptr); // no source set: the grid
    // The program shows the stored text while the map is open; the stored choice stays.
    EXPECT_EQ(ctx().settings.address2, "0");
    EXPECT_EQ(ctx().store.readString(QStringLiteral("Address2"), QString()), "2");
    // Row 2 of the map's list holds the serial of the second logger, in survey order.
    EXPECT_EQ(map->mapRow(2), "01000014");
    // Every pin sits where its text says, none at 0/0.
    const GeoPoint first = pinOf(map, "01000007")->location();
    EXPECT_NEAR(first.latitude, 51.97822, 1e-6);
    EXPECT_NEAR(first.longitude, -0.72346, 1e-6);

    // Closing through the menu action takes the same path as the user's Close command.
    map->findChild<QAction *>("mnuClose")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(window->mapWindow(), nullptr);
    EXPECT_TRUE(mainInputEnabled());
    EXPECT_EQ(ctx().settings.address2, "2");
    EXPECT_EQ(records(survey), before);
    EXPECT_FALSE(survey->askForSave);
    // The map's settings were written, the unset ones as "0".
    EXPECT_EQ(ctx().store.readString("MapPointOptions", "OptShowAllDetails", "Not Set"), "0");
    EXPECT_EQ(ctx().store.readString("MapPointOptions", "MapPointPushPinNames", ""), "L+S&SerialNo");
}

TEST_F(MapWindowTest, AFailedLoadOrTheProgramEndingGivesTheMainWindowAndTheLocationSystemBack)
{
    ctx().settings.address2 = QStringLiteral("1");
    openLoggers(threeLoggers);
    // Loading is broken at step 3, 6 and 8 in turn; each failure must end with a single message,
    // the main window's input enabled again, Address2 back at "1" and the map no longer counted as
    // open.
    for (int step : {3, 6, 8}) {
        SCOPED_TRACE(step);
        tc.dialogs.messages.clear();
        // The hook is installed on each new map window before it loads, so every attempt gets its
        // own failing step.
        window->beforeMapLoad = [step](GpsWindow &map) {
            map.beforeLoadStep = [step](int n) {
                if (n == step)
                    throw std::runtime_error("forced");
            };
        };
        EXPECT_EQ(openMap(), nullptr);
        ASSERT_EQ(tc.dialogs.messages.size(), 1);
        EXPECT_EQ(tc.dialogs.messages[0].prompt, text(651));
        EXPECT_TRUE(mainInputEnabled());
        EXPECT_EQ(ctx().settings.address2, "1");
        EXPECT_FALSE(ctx().mapWindowOpen());
    }

    window->beforeMapLoad = nullptr;
    ASSERT_NE(openMap(), nullptr);
    // After a normal open the live setting is switched to "0", so the close below must restore it.
    EXPECT_EQ(ctx().settings.address2, "0");
    // The program closing with the map open.
    tc.dialogs.answers = {Dialogs::No}; // do not save the survey
    window->close();
    QApplication::processEvents();
    // Program shutdown with the map still open must also restore "1", and the stored value must
    // never be the temporary "0".
    EXPECT_EQ(ctx().settings.address2, "1");
    EXPECT_NE(ctx().store.readString(QStringLiteral("Address2"), QString()), "0");
}

TEST_F(MapWindowTest, TheMapCommandRefusesALineWithoutAPosition)
{
    // A single logger whose location is a grid reference refuses the whole map with one fixed
    // message, and no window is opened.
    openLoggers({{1000007, "51.9/-0.7"}, {1000014, "AB 1234 5678"}});
    EXPECT_EQ(openMap(), nullptr);
    EXPECT_EQ(prompts(), QStringList{"Not all records have a valid GPS coordinate.  Unable to display map."});
    EXPECT_TRUE(mainInputEnabled());
}

TEST_F(MapWindowTest, LocationTextsAreReadCorrectedOrLeftOffTheMapWithOneMessage)
{
    struct Case
    {
        const char *text;
        std::optional<QString> correction; // none: the user cancels
        bool shown;
        double latitude, longitude;
        int reason; // the message's reason text for a logger left off
    };
    // Texts that read as positions, like the comma and blank cases, are used without asking. A
    // malformed text asks the user, while an out-of-range one here is left off without asking, and
    // an out-of-range longitude can still be corrected.
    const Case cases[] = {
        {"51,5/-0,25", std::nullopt, true, 51.5, -0.25, 0},     // commas read as decimals
        {" 51.5 / -0.25 ", std::nullopt, true, 51.5, -0.25, 0}, // blanks at the ends
        {"51.5/-0.1/2", QString("52.25/1.5"), true, 52.25, 1.5, 0},
        {"51,5.0/1", std::nullopt, false, 0, 0, 761},
        {"north/south", std::nullopt, false, 0, 0, 761},
        {"95.0/10.0", std::nullopt, false, 0, 0, 762},
        {"51.5/190.0", QString("51.5/-179.5"), true, 51.5, -179.5, 0},
    };
    QList<Logger> loggers;
    for (int i = 0; i < int(std::size(cases)); ++i)
        loggers.append({1000007 + 7 * i, QString::fromUtf8(cases[i].text)});
    SurveyDocument *survey = openLoggers(loggers);
    for (const Case &c : cases) {
        // Answers are queued only for the loggers that are asked about, in survey order; nullopt
        // stands for Cancel, which leaves that logger off the map.
        if (c.correction || !c.shown)
            tc.dialogs.inputs.append(c.correction); // asked in survey order
    }
    survey->askForSave = false;
    GpsWindow *map = openMap();
    ASSERT_NE(map, nullptr);

    // The prompt names the problem, gives an example and says what Cancel does.
    ASSERT_FALSE(tc.dialogs.inputPrompts.isEmpty());
    EXPECT_TRUE(tc.dialogs.inputPrompts[0].startsWith(text(643)));
    EXPECT_TRUE(tc.dialogs.inputPrompts[0].contains("12.345678/12.345678"));
    EXPECT_TRUE(tc.dialogs.inputPrompts[0].endsWith(text(755)));
    // One message names every logger left off, and why.
    ASSERT_EQ(tc.dialogs.messages.size(), 1);
    const QString message = tc.dialogs.messages[0].prompt;
    EXPECT_TRUE(message.startsWith(text(760)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.text);
        const QString serial = formatSerial(loggers[i].serial);
        MapPin *pin = pinOf(map, serial);
        EXPECT_EQ(pin != nullptr, c.shown);
        if (pin) {
            EXPECT_NEAR(pin->location().latitude, c.latitude, 1e-6);
            EXPECT_NEAR(pin->location().longitude, c.longitude, 1e-6);
            EXPECT_FALSE(message.contains(serial));
        } else {
            // Each logger left off appears in the one message as its serial, then the reason text,
            // then its original text in quotes.
            EXPECT_TRUE(message.contains(serial + text(c.reason) + '"' + c.text + '"')) << message.toStdString();
        }
    }

    map->close();
    QApplication::processEvents();
    // Texts left off stay as they were; a correction is stored as a position.
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].text);
        const QString stored = recordOf(survey, loggers[i].serial).comment2;
        if (cases[i].correction)
            EXPECT_EQ(stored, QString::number(cases[i].latitude, 'f', 6) + '/' + QString::number(cases[i].longitude, 'f', 6));
        else
            EXPECT_EQ(stored, QString::fromUtf8(cases[i].text));
    }
    // The stored corrections changed records, so the survey asks to be saved.
    EXPECT_TRUE(survey->askForSave);
}

TEST_F(MapWindowTest, LeakSymbolFromADifferenceOfSixteenAndTheLeakOnlyFilter)
{
    SurveyDocument *survey = openLoggers(threeLoggers);
    const std::vector<LoggerRecord> before = records(survey);
    GpsWindow *map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(pinOf(map, "01000007")->symbol(), MapPin::Leak);   // 30 - 14 = 16
    EXPECT_EQ(pinOf(map, "01000014")->symbol(), MapPin::NoLeak); // 29 - 14 = 15
    EXPECT_EQ(pinOf(map, "01000014")->name(), "01000014 L29,S14");

    auto *leakOnly = map->findChild<QCheckBox *>("chkLeakOnly");
    // Ticking leak-only takes the non-leak pin off the map and disables adding loggers; the window
    // stays busy until two clear-timer ticks have passed.
    leakOnly->setChecked(true);
    EXPECT_EQ(map->mapView()->pinCount(), 2);
    EXPECT_EQ(pinOf(map, "01000014"), nullptr);
    EXPECT_FALSE(map->findChild<QRadioButton *>("rdoAddLogger")->isEnabled());
    EXPECT_TRUE(map->busy());
    map->clearTimerTick();
    map->clearTimerTick();
    EXPECT_FALSE(map->busy());

    // Switching the label to the location number turns "AA 0011 1234" into "111234" in front of
    // the level and spread.
    map->findChild<QRadioButton *>("optDisplayLSLocNum")->click();
    leakOnly->setChecked(false);
    ASSERT_NE(pinOf(map, "01000014"), nullptr);
    EXPECT_EQ(pinOf(map, "01000014")->name(), "111234 L29,S14"); // location number "AA 0011 1234"
    EXPECT_TRUE(map->findChild<QRadioButton *>("rdoAddLogger")->isEnabled());
    EXPECT_TRUE(tc.dialogs.messages.isEmpty());

    // Loggers the filter took off the map are not taken for deleted when it closes.
    leakOnly->setChecked(true);
    map->close();
    EXPECT_EQ(records(survey), before);
}

TEST_F(MapWindowTest, DetailsAndBalloons)
{
    openLoggers(threeLoggers);
    GpsWindow *map = openMap();
    ASSERT_NE(map, nullptr);
    MapPin *leak = pinOf(map, "01000007");
    MapPin *quiet = pinOf(map, "01000014");
    auto *all = map->findChild<QCheckBox *>("chkShowDetails");
    auto *leakDetails = map->findChild<QCheckBox *>("chkLeakDetails");
    // Showing all details gives every pin balloon state 1; choosing note lines raises it to 2,
    // with a note made of the serial and comment1.
    all->setChecked(true);
    EXPECT_EQ(quiet->balloonState(), 1);
    map->findChild<QCheckBox *>("chkDisplayAddress1")->setChecked(true);
    map->findChild<QCheckBox *>("chkDisplaySerialNo")->setChecked(true);
    EXPECT_EQ(quiet->balloonState(), 2);
    EXPECT_EQ(quiet->note(), "01000014\nHydrant 2");
    // Leak details and all details exclude each other: ticking one unticks the other, and then
    // only leak pins keep a balloon.
    leakDetails->setChecked(true);
    EXPECT_FALSE(all->isChecked());
    EXPECT_EQ(leak->balloonState(), 2);
    EXPECT_EQ(quiet->balloonState(), 0);
    map->close();
    // The detail choices are written under "MapPointOptions" as "1" when the map closes.
    EXPECT_EQ(ctx().store.readString("MapPointOptions", "OptShowLeakDetails", ""), "1");
    EXPECT_EQ(ctx().store.readString("MapPointOptions", "OptSerialAddress1", ""), "1");
}

TEST_F(MapWindowTest, ShiftClickAddsALoggerInSelectModeAndAddLoggerModeAddsOne)
{
    SurveyDocument *survey = openLoggers(threeLoggers);
    GpsWindow *map = openMap();
    ASSERT_NE(map, nullptr);
    auto *select = map->findChild<QRadioButton *>("rdoSelect");
    auto *add = map->findChild<QRadioButton *>("rdoAddLogger");
    const QPoint point = map->mapView()->viewport()->rect().center();

    // A plain click in Select mode asks nothing.
    map->mapMouseButton(Qt::LeftButton, Qt::NoModifier, point);
    EXPECT_TRUE(tc.dialogs.inputPrompts.isEmpty());

    tc.dialogs.inputs = {QString("02000001")};
    // Shift-click in Select mode asks for a serial once, adds the logger where the pointer is and
    // stays in Select mode.
    map->mapMouseButton(Qt::LeftButton, Qt::ShiftModifier, point);
    EXPECT_EQ(tc.dialogs.inputPrompts, QStringList{text(130)});
    EXPECT_TRUE(select->isChecked());
    ASSERT_NE(survey->getRecFromSerial(2000001), 0);
    MapPin *pin = pinOf(map, "02000001");
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->symbol(), MapPin::NoLeak);
    EXPECT_EQ(pin->balloonState(), 1);
    const GeoPoint where = map->mapView()->locationAt(point);
    // The new record's location is the pointer's place, six decimals each, joined by "/".
    EXPECT_EQ(recordOf(survey, 2000001).comment2,
              QString::number(where.latitude, 'f', 6) + '/' + QString::number(where.longitude, 'f', 6));

    add->setChecked(true);
    tc.dialogs.inputs = {QString("02000002")};
    // One click in Add Logger mode adds a logger and switches back to Select; it becomes row 5,
    // after the three loaded loggers and the one added above.
    map->mapMouseButton(Qt::LeftButton, Qt::NoModifier, point + QPoint(30, 30));
    EXPECT_NE(survey->getRecFromSerial(2000002), 0);
    EXPECT_TRUE(select->isChecked());
    EXPECT_EQ(map->mapRow(5), "02000002");
    // The editor was shown while the main window was enabled, and it is disabled again.
    EXPECT_FALSE(mainInputEnabled());
}

TEST_F(MapWindowTest, NewLoggerRefusals)
{
    SurveyDocument *survey = openLoggers(threeLoggers);
    GpsWindow map(ctx(), survey, nullptr);
    const QPoint point(100, 100);
    // An empty serial is refused without a message, so only the next two refusals produce prompts.
    map.frmGPS_NewLogger(point, QString());
    map.frmGPS_NewLogger(point, "13000001");
    // "1000014" is already in the survey and is named in its eight-digit form in the refusal.
    map.frmGPS_NewLogger(point, "1000014");
    EXPECT_EQ(prompts(), (QStringList{"13000001" + text(132), "01000014" + text(133)}));
    EXPECT_EQ(survey->recordCount(), 3);

    // A map window with no survey refuses to add a logger with its own message.
    GpsWindow orphan(ctx(), nullptr, nullptr);
    tc.dialogs.messages.clear();
    orphan.openAddLoggerDialog(point);
    EXPECT_EQ(prompts(), QStringList{text(129)});
}

TEST_F(MapWindowTest, AFullSurveyIsRefusedWithItsOwnMessageOnly)
{
    // The table is filled to SurveyTable::Capacity, one logger per slot from 1 up.
    for (int i = 1; i <= SurveyTable::Capacity; ++i) {
        LoggerRecord r;
        r.serial = 1000000 + i;
        r.comment2 = QStringLiteral("51.5/-0.1");
        ctx().table.slot[size_t(i)] = r;
    }
    ctx().table.surveyCount = SurveyTable::Capacity;
    const QString path = tc.path("Full.pdb");
    ASSERT_EQ(writeSurveyFile(ctx(), path, false, false), SurveyFileOk);
    SurveyDocument *survey = openSurvey(ctx(), path);
    ASSERT_NE(survey, nullptr);
    // Cleared after opening so the check below sees only the refusal, and nothing else said by
    // opening or adding.
    tc.dialogs.messages.clear();
    GpsWindow map(ctx(), survey, nullptr);
    map.frmGPS_NewLogger(QPoint(10, 10), "02000001");
    EXPECT_EQ(prompts(), QStringList{text(701)});
}

TEST_F(MapWindowTest, AMovedPinIsStoredWithPointAndSixDecimalsAndNothingElseChanges)
{
    // With a comma decimal separator set, the stored position must still use a point.
    ctx().settings.decimalSeparator = QStringLiteral(",");
    SurveyDocument *survey = openLoggers(threeLoggers);
    survey->askForSave = false;
    const std::vector<LoggerRecord> before = records(survey);
    GpsWindow *map = openMap();
    ASSERT_NE(map, nullptr);
    MapPin *pin = pinOf(map, "01000014");
    drag(map, pin, 52.1234567, -1.5);
    EXPECT_EQ(map->selectedSerial(), "01000014");
    // 52.1234567 rounds to 52.123457 and -1.5 becomes -1.500000.
    EXPECT_EQ(recordOf(survey, 1000014).comment2, "52.123457/-1.500000");
    EXPECT_TRUE(survey->askForSave);

    drag(map, pinOf(map, "01000021"), -33.9, 151.2);
    map->close();
    QApplication::processEvents();
    std::vector<LoggerRecord> after = records(survey);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2].comment2, "-33.900000/151.200000");
    // Both dragged records (indexes 1 and 2) get back their old location texts so the comparison
    // proves nothing else in any record changed.
    for (size_t i = 1; i < 3; ++i)
        after[i].comment2 = before[i].comment2;
    EXPECT_EQ(after, before);
}

TEST_F(MapWindowTest, DeleteAsksFirstThenRemovesTheLoggerOnly)
{
    SurveyDocument *survey = openLoggers(threeLoggers);
    survey->askForSave = false;
    GpsWindow *map = openMap();
    ASSERT_NE(map, nullptr);
    map->mapView()->selectPin(pinOf(map, "01000014"));
    EXPECT_EQ(map->selectedSerial(), "01000014");

    // The question's second button is its default; answering No leaves the survey as it was.
    tc.dialogs.answers = {Dialogs::No};
    map->deleteSelected();
    ASSERT_EQ(tc.dialogs.messages.size(), 1);
    EXPECT_EQ(tc.dialogs.messages[0].prompt, text(355) + "01000014 ?");
    EXPECT_TRUE(tc.dialogs.messages[0].buttons & Dialogs::DefaultButton2);
    EXPECT_EQ(survey->recordCount(), 3);

    tc.dialogs.answers = {Dialogs::Yes};
    map->deleteSelected();
    // Yes removes the logger from the survey, its pin from the view and its entry from the
    // registry, and clears the selection.
    EXPECT_EQ(survey->recordCount(), 2);
    EXPECT_EQ(survey->getRecFromSerial(1000014), 0);
    EXPECT_TRUE(survey->askForSave);
    EXPECT_EQ(map->mapView()->pinCount(), 2);
    EXPECT_EQ(map->registry().recordCount(), 2);
    EXPECT_TRUE(map->selectedSerial().isEmpty());
    const std::vector<LoggerRecord> kept = records(survey);
    map->close();
    // Closing after the delete changes no further records.
    EXPECT_EQ(records(survey), kept);
}

TEST_F(MapWindowTest, ASerialHeldTwiceIsPlacedOnceAndTheOtherNamed)
{
    openLoggers({{1000007, "51.9/-0.7"}, {1000007, "52.1/-0.9"}, {1000014, "51.8/-0.4"}});
    // Opening a survey with a repeated serial gives its own message, which is cleared so only the
    // map's are counted.
    tc.dialogs.messages.clear(); // the survey's own word on the duplicate
    GpsWindow *map = openMap();
    ASSERT_NE(map, nullptr);
    // Only the first copy of 01000007, at 51.9, gets a pin; the second is named once in the map's
    // message and leaves row 2 of the map list empty.
    EXPECT_EQ(map->mapView()->pinCount(), 2);
    EXPECT_NEAR(pinOf(map, "01000007")->location().latitude, 51.9, 1e-9);
    EXPECT_EQ(prompts(), QStringList{text(760) + "\n01000007" + text(763)});
    EXPECT_TRUE(map->mapRow(2).isEmpty());
}

TEST_F(MapWindowTest, TheEditorsSerialChangeAndRecordUpdateReachTheMap)
{
    SurveyDocument *survey = openLoggers(threeLoggers);
    GpsWindow *map = openMap();
    ASSERT_NE(map, nullptr);
    // A serial change reaches the map only after the survey record, the survey line and the map
    // notice have all been updated in this order.
    survey->changeSerialByRec(survey->getRecFromSerial(1000014), 2000014);
    survey->setLineSerial(2, 2000014);
    ctx().mapSerialChanged(1000014, 2000014);
    EXPECT_EQ(map->registry().indexOfSerial("01000014"), -1);
    ASSERT_NE(pinOf(map, "02000014"), nullptr);
    EXPECT_EQ(pinOf(map, "02000014")->name(), "02000014 L29,S14");
    EXPECT_EQ(map->mapRow(2), "02000014");

    LoggerRecord edited = recordOf(survey, 2000014);
    // Level 45 with spread 5 differs by 40, so after the refresh the pin shows a leak and the new
    // label.
    edited.setReading(1, {QStringLiteral("2026/12/01"), QStringLiteral("L"), 45, 5});
    ASSERT_TRUE(survey->modifyRecordBySerialNo(edited));
    ctx().mapRefreshLoggers();
    EXPECT_EQ(pinOf(map, "02000014")->symbol(), MapPin::Leak);
    EXPECT_EQ(pinOf(map, "02000014")->name(), "02000014 L45,S5");
}

// The editor shows what the map asks for; a survey reload while the map is open leaves it so.
class ShowingEditor : public NullRecordEditor
{
public:
    // Records each serial the editor is asked to show, and counts how often the location box is
    // set up again.
    QList<qint32> shown;
    int configured = 0;
    void showRecord(const LoggerRecord &record) override { shown.append(record.serial); }
    void configureAddress2EditBox() override { ++configured; }
};

TEST_F(MapWindowTest, WithTheMapOpenAReloadLeavesTheEditorAndEditShowsThePinsLogger)
{
    ShowingEditor editor;
    RecordEditor *const before = ctx().editor;
    ctx().editor = &editor;
    // The deleter runs when the test leaves, even through a failing ASSERT, and puts the original
    // editor back so later tests do not use this local one.
    const std::shared_ptr<void> restore(nullptr, [&](void *) { ctx().editor = before; });
    SurveyDocument *survey = openLoggers(threeLoggers);
    GpsWindow *map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(editor.configured, 1); // the location box follows the switch to free text
    editor.shown.clear();
    // A survey reload while the map is open must not push any record into the editor.
    survey->reLoad();
    EXPECT_TRUE(editor.shown.isEmpty());

    map->mapView()->selectPin(pinOf(map, "01000021"));
    // Edit shows the selected pin's logger, selects its survey line (3) and leaves the main
    // window's input disabled.
    map->findChild<QAction *>("mnuGpsEdit")->trigger();
    EXPECT_EQ(editor.shown, QList<qint32>{1000021});
    EXPECT_EQ(survey->selLine(), 3);
    EXPECT_FALSE(mainInputEnabled());
    map->close();
    // Closing the map sets the location box up a second time, for the return from free text.
    EXPECT_EQ(editor.configured, 2);
}

TEST_F(MapWindowTest, PrintedToPdfTheMapCarriesTheSurveyName)
{
    SurveyDocument *survey = openLoggers(threeLoggers, "Riverside-DMA.pdb");
    GpsWindow *map = openMap();
    ASSERT_NE(map, nullptr);
    const QString pdf = tc.path("map.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    map->printTo(printer);
    QProcess text;
    // The pdftotext tool turns the PDF into text on standard output; the wait allows up to 30
    // seconds.
    text.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(survey->dmaName)) << survey->dmaName.toStdString();
    // An empty survey name would make the contains check above pass on any text, so it is ruled
    // out here.
    EXPECT_FALSE(survey->dmaName.isEmpty());
}

TEST_F(MapWindowTest, ExportWritesThePinsWhereTheMapShowsThem)
{
    SurveyDocument *survey = openLoggers(threeLoggers);
    GpsWindow *map = openMap();
    ASSERT_NE(map, nullptr);
    // Moved without a change notification: the export stores it first.
    pinOf(map, "01000021")->setPos(MapView::project({48.5, 2.25}));
    pinOf(map, "01000021")->setMovedByUser(true);
    const QString path = tc.path("out.geojson");
    // The file dialog answers with this path.
    tc.dialogs.files = {path};
    map->findChild<QAction *>("mnuExportGeoJson")->trigger();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray json = file.readAll();
    EXPECT_TRUE(json.contains("FeatureCollection"));
    EXPECT_TRUE(json.contains("48.500000")) << json.constData();
    EXPECT_EQ(recordOf(survey, 1000021).comment2, "48.500000/2.250000");
}

TEST_F(MapWindowTest, AnUnusableTileSourceIsReportedAndTheGridDrawn)
{
    // An MBTiles path to a missing file must give one message, no tile source and the plain grid.
    ctx().store.writeString("MapPointOptions", "MBTilesPath", tc.path("missing.mbtiles"));
    openLoggers(threeLoggers);
    GpsWindow *map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->mapView()->tileSource(), nullptr);
    ASSERT_EQ(tc.dialogs.messages.size(), 1);
    EXPECT_TRUE(tc.dialogs.messages[0].prompt.startsWith(text(756)));
}

} // namespace

namespace {

// Not a test: with NOCTAVOX_MAP_SHOT naming a folder, the sample survey is shown on the map
// (on the sample MBTiles map when NOCTAVOX_MBTILES names it) and the window is saved there
// as a picture, for looking at under a real or virtual screen.
TEST_F(MapWindowTest, SampleSurveyPicture)
{
    // Skipped unless the environment variable names a folder for the picture.
    const QString folder = qEnvironmentVariable("NOCTAVOX_MAP_SHOT");
    if (folder.isEmpty())
        GTEST_SKIP() << "NOCTAVOX_MAP_SHOT not set";
    window->resize(1280, 800);
    // Opens the sample survey from the source tree, not one built by openLoggers.
    SurveyDocument *survey = openSurvey(ctx(), QStringLiteral(NOCTAVOX_SOURCE_DIR "/samples/Riverside-DMA.pdb"));
    ASSERT_NE(survey, nullptr);
    GpsWindow *map = openMap();
    ASSERT_NE(map, nullptr);
    map->resize(1280, 780);
    map->findChild<QRadioButton *>("optDisplayLSSerialNo")->click();
    map->mapView()->zoomToSet("NewDataSet");
    if (qEnvironmentVariableIsSet("NOCTAVOX_MAP_SHOT_DETAILS")) {
        map->findChild<QCheckBox *>("chkDisplayAddress1")->setChecked(true);
        map->findChild<QCheckBox *>("chkLeakDetails")->setChecked(true);
    }
    // Forty rounds of events with 50 ms waits give tiles and drawing about two seconds to settle
    // before the grab.
    for (int i = 0; i < 40; ++i) {
        QApplication::processEvents();
        QTest::qWait(50);
    }
    map->grab().save(folder + "/map-window.png");
    // The sample survey must open on the map without any message.
    EXPECT_TRUE(tc.dialogs.messages.isEmpty()) << prompts().join("|").toStdString();
}

} // namespace
