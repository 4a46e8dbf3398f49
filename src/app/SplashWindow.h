#pragma once

#include <QDialog>

class AppContext;
class QLabel;
class QTimer;

// The window shown at start-up and by Help > About. It closes by itself when its delay
// has run out, or at once on a mouse click anywhere on it or on any key press.
class SplashWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int TickIntervalMs = 250;
    static constexpr int TwipsPerPixel = 15;

    SplashWindow(const QString &productDescription, const QString &distributor, int splashDelayMs,
                 QWidget *parent = nullptr);

    int remainingTime() const { return m_remainingMs; }

public slots:
    // One step of the countdown; closes the window (accepted) once less than 1 ms is left.
    void tick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void closeNow();

    QTimer *m_timer = nullptr;
    int m_remainingMs = 0;
    bool m_closed = false; // so a late click or tick does not close the window twice
};

// Shows the splash window of this program's distributor, modally, until it closes.
void showSplash(AppContext &ctx, int splashDelayMs, QWidget *parent = nullptr);
