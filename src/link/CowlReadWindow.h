#pragma once

#include "link/CowlDialog.h"
#include "link/CowlLoggerSettings.h"

#include <functional>

class QCheckBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

// The logger read window: reads the logger's settings once when it loads, and writes one
// group of them back (and reads it again) for each Update.
class CowlReadWindow : public CowlDialog
{
    Q_OBJECT
public:
    CowlReadWindow(AppContext &ctx, QWidget *parent = nullptr);

    // Reads the logger; on a failure shows 561 and gives false (the window does not open).
    bool load();

    // The Updates by their old indices: 0 serial, 1 date and time, 2 rates, 4 logging days.
    void runUpdate(int index);
    void resetTime();

    // The pause between setting the clock and reading it back; tests need not wait.
    std::function<void(int ms)> pause;

    static QString dateFormat() { return QStringLiteral("dd MMM yyyy HH:mm:ss"); }

private:
    void showSettings(const CowlLoggerSettings &s);
    bool accessAllowed(int update);
    // Runs one update with the window's updates disabled; false when the window went.
    bool updateSerial();
    bool updateClock();
    bool updateRates();
    bool updateDays();
    void enableUpdateButtons(bool on);

    QLineEdit *m_firmware;
    QLineEdit *m_serial;
    QDateTimeEdit *m_date;
    QToolButton *m_resetTime;
    QLineEdit *m_leakRate;
    QLineEdit *m_noLeakRate;
    QList<QCheckBox *> m_days;
    QDateTimeEdit *m_lastReset;
    QLineEdit *m_leakStatus;
    QLineEdit *m_battery;
    QList<QPushButton *> m_updates;
    QPushButton *m_close;
};
