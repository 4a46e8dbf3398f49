#pragma once

#include "link/CowlDialog.h"

class QLabel;
class QProgressBar;
class QTimer;

// The sensor window: the logger's live noise level, read ten times a second while the
// window is active.
class CowlSensorWindow : public CowlDialog
{
    Q_OBJECT
public:
    explicit CowlSensorWindow(AppContext &ctx, QWidget *parent = nullptr);

    // One reading; the timer calls it, tests may too.
    void tick();
    QTimer *timer() const { return m_timer; }
    // The label's text for a level: the value and " dB".
    static QString levelText(float level);
    // The bar's value: levels above the 0-100 range fill it.
    static int barValue(float level);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QProgressBar *m_bar;
    QLabel *m_level;
    QTimer *m_timer;
};
