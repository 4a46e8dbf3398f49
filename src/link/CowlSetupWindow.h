#pragma once

#include "link/CowlDialog.h"

#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

// The cowl set-up window: chooses the port, owns the connection, and opens the read,
// sensor and graph windows on the connected logger. It always leaves the link closed.
class CowlSetupWindow : public CowlDialog
{
    Q_OBJECT
public:
    explicit CowlSetupWindow(AppContext &ctx, QWidget *parent = nullptr);

    void connectLogger();
    void disconnectLogger();
    void readLogger();
    void checkSensor();
    void getGraph();
    void sleepLogger();
    void refreshLinkState();
    void disableLoggerButtons() { setLoggerButtons(false); }
    void enableLoggerButtons() { setLoggerButtons(true); }

    QString statusText() const;
    // Shows a child window modally; tests drive the child instead.
    std::function<void(QDialog &)> runChild = [](QDialog &child) { child.exec(); };

    void done(int result) override;

signals:
    // Each status text as it is shown.
    void statusChanged(const QString &text);

private:
    void setStatus(int n, const QString &suffix = QString());
    void setLoggerButtons(bool enabled);
    int chosenPort() const;
    // The shared pattern of Read Logger, Check Sensor and Get Graph; open returns once the
    // child window has closed (or did not open).
    void openChild(int statusText, bool statusBeforeMessage, const std::function<void()> &open);

    QList<QRadioButton *> m_ports;
    QLabel *m_status;
    QPushButton *m_connect;
    QPushButton *m_disconnect;
    QPushButton *m_read;
    QPushButton *m_sensor;
    QPushButton *m_graph;
    QPushButton *m_sleep;
    QPushButton *m_close;
};
