#pragma once

#include <QDialog>
#include <QStringList>

class Options;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

// The names of this computer's serial ports, as the system lists them.
QStringList systemSerialPorts();

// The Options window over the options' edit state: it shows the state, forwards the
// port and connection choices at once and everything else on OK.
class OptionsDialog : public QDialog
{
    Q_OBJECT
public:
    // systemPorts: the serial ports of this computer, in the order the system lists them.
    explicit OptionsDialog(Options &options, QWidget *parent = nullptr,
                           const QStringList &systemPorts = systemSerialPorts());

private:
    bool readAndAccept();

    Options &m_options;
    QLineEdit *m_increment;
    QCheckBox *m_historyEdit;
    QCheckBox *m_loadBadRecs;
    QCheckBox *m_force;
    QLineEdit *m_path;
    QGroupBox *m_portFrame;
    QLineEdit *m_numberToDial;
    QComboBox *m_address2;
    QLineEdit *m_tileUrl;
    QLineEdit *m_tileAttribution;
    QLineEdit *m_mbTilesPath;
};
