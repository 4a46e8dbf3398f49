#pragma once

#include "map/LatLongText.h"
#include "map/MapExport.h"
#include "map/PinTexts.h"
#include "map/PushpinRegistry.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

class AppContext;
class MapView;
class MapPin;
class QAction;
class QButtonGroup;
class QCheckBox;
class QMenu;
class QPrinter;
class QPushButton;
class QRadioButton;
class SurveyDocument;
struct LoggerRecord;

// The small window that says what the map is busy with while it places or removes many
// pins.
class WaitingStatusWindow : public QWidget
{
    Q_OBJECT
public:
    explicit WaitingStatusWindow(QWidget *parent = nullptr);
    void setStatusText(const QString &text);

private:
    QLabel *m_label;
};

// The map window: the loggers of a survey as pins on the map, with the display filters,
// labels, details and camera, and the loggers added, moved, edited and deleted there. It is
// a window of its own; while it is open the main window is disabled, and every way out of it
// gives the main window and the location system back.
class GpsWindow : public QMainWindow
{
    Q_OBJECT
public:
    // enableMainWindow turns the main window's input on and off.
    GpsWindow(AppContext &ctx, SurveyDocument *survey, std::function<void(bool)> enableMainWindow,
              QWidget *parent = nullptr);
    ~GpsWindow() override;

    // Loads the window: the map, the pins, the settings and the location system. False when
    // it could not start: the user has been told and everything is as before the map.
    bool load();
    bool isLoaded() const { return m_loaded; }

    // Called by other windows.
    void frmGPS_NewLogger(const QPoint &point, const QString &serialText);
    void frmGPS_UpdateSerial(qint32 oldSerial, qint32 newSerial);
    void frmGPS_refreshLoggers();

    // What the map's mouse and notifications do (the map view's signals run these).
    void mapMouseButton(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &point);
    void mapSelectionChanged(MapPin *newPin, MapPin *oldPin);
    void mapChanged();
    void mapModified();
    void mapDetailsChanged();
    // The two timers' ticks (the timers call them; tests may too).
    void clearTimerTick();
    void timer1Tick();

    // Menu commands.
    void editSelected();
    void deleteSelected();
    void printTo(QPrinter &printer);
    void exportMap(MapExportFormat format);
    void openAddLoggerDialog(const QPoint &point);

    MapView *mapView() const { return m_map; }
    const PushpinRegistry &registry() const { return m_registry; }
    QString selectedSerial() const { return m_selectedSerial; }
    bool busy() const { return m_busy; }
    QString pointerText() const { return m_pointer->text(); }
    // The serial shown for a row of the survey list, "" for none.
    QString mapRow(int row) const;

    // A test can make the load fail at one of its steps (1..8).
    std::function<void(int step)> beforeLoadStep;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void setCaptions();
    void loadMapSettings();
    void saveMapSettings();
    void switchLocationSystem();
    void restoreLocationSystem();
    void restoreAfterFailure();
    bool closeMap();

    void placeAllLoggers(bool leakOnly, bool reAddNonLeaking = false);
    bool addPinForRow(int row, const struct GeoPoint &place, qint32 serial, bool correctedPlace);
    void setPinLabel(MapPin *pin, const QString &serial, const QString &locationNumber,
                     const QString &levelAndSpread);
    void relabelAllPins();
    void updateDetails();
    void applyShowDetails();
    void applyLeakDetails();
    void applyLeakOnly();
    int detailBalloonState() const;
    PinDetails details() const;
    PinLabelOption labelOption() const;
    const LoggerRecord *recordOf(const QString &serial) const;
    MapPin *pinOf(const QString &serial) const;

    // Write-backs: one pin, and every pin when the window closes.
    void writeBackPin(const QString &serial, bool closing = false);
    void writeBackAllPins();
    void startClearTimer();
    void showNotShown();
    void withMainWindowEnabled(const std::function<void()> &work);

    struct NotShown
    {
        QString serial;
        QString reason;
    };

    AppContext &m_ctx;
    QPointer<SurveyDocument> m_survey;
    std::function<void(bool)> m_enableMainWindow;
    MapView *m_map = nullptr;
    PushpinRegistry m_registry;
    std::vector<QString> m_rows; // 1-based; [0] unused
    int m_rowCount = 0;
    QString m_selectedSerial;
    QString m_selectionType;
    QString m_savedAddress2;
    bool m_locationSwitched = false;
    bool m_loading = false;
    bool m_ready = false;
    bool m_busy = false;
    bool m_loaded = false;
    bool m_closed = false;
    bool m_reDetail = false;
    int m_clearTicks = 0;
    QList<NotShown> m_notShown;
    QStringList m_offMap; // serials whose position the user did not give; not asked again

    QTimer m_clearTimer;
    QTimer m_timer1;
    WaitingStatusWindow *m_waiting = nullptr;

    QPushButton *m_panUp, *m_panDown, *m_panLeft, *m_panRight, *m_zoomIn, *m_zoomOut;
    QRadioButton *m_rdoSelect, *m_rdoAddLogger;
    QCheckBox *m_chkLeakOnly, *m_chkShowDetails, *m_chkLeakDetails;
    QRadioButton *m_optLS, *m_optLSLocNum, *m_optLSSerialNo;
    QCheckBox *m_chkAdditionalInfo, *m_chkAddress1, *m_chkAddress2, *m_chkLocNum, *m_chkSerialNo;
    QAction *m_landscape = nullptr;
    QAction *m_portrait = nullptr;
    QMenu *m_pinMenu = nullptr;
    QMenu *m_zoomMenu = nullptr;
    QLabel *m_pointer = nullptr;
};
