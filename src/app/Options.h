#pragma once

#include <QString>
#include <QStringList>

class AppContext;

// What the Options dialog edits, over the program's settings. The port and the connection
// type take effect the moment they are chosen; everything else waits for OK, so Cancel
// drops it.
class Options
{
public:
    static constexpr int PortButtons = 4;

    // Reads the settings; a serial port outside 1..8 is set back to 1.
    explicit Options(AppContext &ctx);

    // The edit state, as the controls show it.
    QString serialIncrement; // TxtSerialIncr
    bool enableHistoryEdit;  // ChkEnableHistoryEdit
    bool loadBadRecs;        // ChkLoadBadRecs
    bool force;              // CheckForce
    QString defaultPath;     // TxtDefaultPath
    QString numberToDial;    // mskEdNumberToDial
    int address2Index;       // cboAddress2; -1 when the stored code names no entry
    // The map's tiles: an address template, the text its terms ask to be shown, an MBTiles
    // file (which wins over the address). All empty: the map draws a grid.
    QString tileUrl;         // txtTileUrl
    QString tileAttribution; // txtTileAttribution
    QString mbTilesPath;     // txtMBTilesPath

    // Captions by control name, and the entries of the location-system list by code.
    QString caption(const QString &control) const;
    static QStringList address2Items();

    // The port button that is on, -1 for a port without a button (5..8), and the port
    // frame's caption, which names the port in force.
    int portIndex() const;
    QString portFrameCaption() const;
    int connectionType() const; // 0 direct cable, 1 modem
    // The system's port a port button stands for: the ports in the order the system lists
    // them, the first for port 1.
    QString portDevice(int index, const QStringList &systemPorts) const;

    void choosePort(int index);
    void chooseConnectionType(int index);
    // Asks for a folder, starting at the one shown; a folder that does not exist is ignored.
    void chooseFolder();
    // Asks for an MBTiles file, starting beside the one shown.
    void chooseMbTilesFile();

    // OK: false when the increment is refused (the user has been told; the dialog stays).
    bool ok();

private:
    AppContext &m_ctx;
};

// The Options command of the main window.
void optionsCommand(AppContext &ctx);
