#pragma once

#include "link/CowlDialog.h"
#include "link/CowlGraphLayout.h"

#include <array>

class QLabel;
class QPagedPaintDevice;
class QPushButton;

// The noise histogram of one logger: what it heard, per dB, and its last twelve daily
// readings. Reads the logger once when it loads; Copy, Print and Export work on that.
class CowlGraphWindow : public CowlDialog
{
    Q_OBJECT
public:
    CowlGraphWindow(AppContext &ctx, QWidget *parent = nullptr);

    // Reads the logger. False (after 561) when its header cannot be read: the window does
    // not open. A failed history read leaves the window open without the history, after
    // 561, with Export disabled.
    bool load();
    bool haveHistory() const { return m_haveHistory; }
    const CowlGraphLayout::Layout &graph() const { return m_layout; }

    // The window's inside as a picture.
    QImage picture();
    void copyPicture();
    void printPicture();
    void exportHistory();
    // Draws a picture on one page (a printer, a PDF), landscape when it is wider than high,
    // as large as the page allows with its shape kept, at the top left. False when nothing
    // was drawn.
    static bool printPictureFitted(QPagedPaintDevice &page, const QImage &picture);

    // Twips of the window's inside to pixels.
    double px(double twips) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *placedLabel(const QString &text, const QString &name, int left, int top);
    void place(QWidget *w, int left, int top, int width = -1, int height = -1);
    // A file to save to, named by the user (suffix added when none is typed); an existing
    // one only after the user agreed to replace it. Empty when the user went back.
    QString chooseFile(int caption, const QString &suffix, const QString &filter);

    std::array<qint32, 100> m_counts{};
    std::array<quint8, 12> m_levels{};
    std::array<quint8, 12> m_spreads{};
    bool m_haveHistory = false;
    QString m_serial;
    CowlGraphLayout::Layout m_layout;
    QLabel *m_serialLabel;
    QLabel *m_versionLabel;
    QLabel *m_dateLabel;
    QLabel *m_statusLabel;
    QList<QLabel *> m_cells; // level, spread, status for each day
    QPushButton *m_copy;
    QPushButton *m_print;
    QPushButton *m_export;
    QPushButton *m_close;
};
