/*
 * Builds the Options window over an Options object and keeps the widgets and that object in step.
 * Each widget gets an object name that Options::caption looks up for its text, and each starts
 * with the matching field of Options. The port and connection-type radio groups call Options at
 * once. The two browse buttons copy the typed text into Options, run its chooser and show the
 * result. OK runs readAndAccept, which copies every other widget into Options and returns
 * Options::ok(), whose false keeps the window open.
 */
#include "app/OptionsDialog.h"

#include "app/Options.h"
#include "widgets/DialogButtons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSerialPortInfo>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sets the object name and hands back the same pointer, so a widget can be created, named and
// stored in one expression, as the member initialisers need.
template <typename W>
W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

// Port names in the order QSerialPortInfo::availablePorts lists them; the dialog shows the first
// one beside button 0.
QStringList systemSerialPorts()
{
    QStringList names;
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts())
        names.append(port.portName());
    return names;
}

// Every widget is created with this dialog as parent, so Qt deletes them with it. Each edit box
// starts with the matching field of options.
OptionsDialog::OptionsDialog(Options &options, QWidget *parent, const QStringList &systemPorts)
    : QDialog(parent)
    , m_options(options)
    , m_increment(named(new QLineEdit(options.serialIncrement, this), QStringLiteral("TxtSerialIncr")))
    , m_historyEdit(named(new QCheckBox(this), QStringLiteral("ChkEnableHistoryEdit")))
    , m_loadBadRecs(named(new QCheckBox(this), QStringLiteral("ChkLoadBadRecs")))
    , m_force(named(new QCheckBox(this), QStringLiteral("CheckForce")))
    , m_path(named(new QLineEdit(options.defaultPath, this), QStringLiteral("TxtDefaultPath")))
    , m_portFrame(named(new QGroupBox(this), QStringLiteral("FrameComPort")))
    , m_numberToDial(named(new QLineEdit(options.numberToDial, this), QStringLiteral("mskEdNumberToDial")))
    , m_address2(named(new QComboBox(this), QStringLiteral("cboAddress2")))
    , m_tileUrl(named(new QLineEdit(options.tileUrl, this), QStringLiteral("txtTileUrl")))
    , m_tileAttribution(named(new QLineEdit(options.tileAttribution, this), QStringLiteral("txtTileAttribution")))
    , m_mbTilesPath(named(new QLineEdit(options.mbTilesPath, this), QStringLiteral("txtMBTilesPath")))
{
    setObjectName(QStringLiteral("frmOptions"));
    // The window title is the caption of the dialog's own object name, so the name must be set
    // first.
    setWindowTitle(options.caption(objectName()));
    // Each check box is captioned by its own object name.
    for (QCheckBox *box : {m_historyEdit, m_loadBadRecs, m_force})
        box->setText(options.caption(box->objectName()));
    m_historyEdit->setChecked(options.enableHistoryEdit);
    m_loadBadRecs->setChecked(options.loadBadRecs);
    m_force->setChecked(options.force);

    auto *incrementLabel = named(new QLabel(options.caption(QStringLiteral("LblSerialIncr")), this),
                                 QStringLiteral("LblSerialIncr"));
    // The buddy lets a mnemonic in the label's text move focus into the box.
    incrementLabel->setBuddy(m_increment);
    // One digit more than the largest increment, so that a number too large is refused
    // rather than cut to one that fits.
    m_increment->setMaxLength(8);
    auto *incrementRow = new QHBoxLayout;
    incrementRow->addWidget(incrementLabel);
    incrementRow->addWidget(m_increment);

    // The folder pickers of old are the path box and a folder chooser.
    auto *browse = named(new QToolButton(this), QStringLiteral("Dir1"));
    browse->setText(QStringLiteral("..."));
    // The typed text goes into Options first, so the chooser starts at what the box shows now
    // rather than at its value when the window opened. The result is written back even when
    // unchanged.
    connect(browse, &QToolButton::clicked, this, [this] {
        m_options.defaultPath = m_path->text();
        m_options.chooseFolder();
        m_path->setText(m_options.defaultPath);
    });
    auto *folder = named(new QGroupBox(this), QStringLiteral("FrameDefaultPath"));
    auto *folderLayout = new QGridLayout(folder);
    // The force check box spans both columns, above the path box and its browse button.
    folderLayout->addWidget(m_force, 0, 0, 1, 2);
    folderLayout->addWidget(m_path, 1, 0);
    folderLayout->addWidget(browse, 1, 1);

    m_portFrame->setTitle(options.portFrameCaption());
    auto *ports = new QButtonGroup(this);
    // Each port number beside the port of this computer it stands for.
    auto *portLayout = new QGridLayout(m_portFrame);
    // Two buttons go to each row, each followed by its device label. Button i goes to row i/2 and
    // column (i%2)*2; for example, button 3 lands at row 1, column 2, with its label at column 3.
    for (int i = 0; i < Options::PortButtons; ++i) {
        const QString name = QStringLiteral("OptionComPort%1").arg(i);
        auto *button = named(new QRadioButton(options.caption(name), m_portFrame), name);
        // With a port of 5..8, portIndex is -1, so no button starts checked.
        button->setChecked(i == options.portIndex());
        ports->addButton(button, i);
        auto *device = named(new QLabel(options.portDevice(i, systemPorts), m_portFrame),
                             QStringLiteral("lblComPortDevice%1").arg(i));
        // Labels for buttons past the system's port count are greyed. For example, with two system
        // ports, buttons 2 and 3 show the fallback text greyed.
        device->setEnabled(i < systemPorts.size());
        portLayout->addWidget(button, i / 2, (i % 2) * 2);
        portLayout->addWidget(device, i / 2, (i % 2) * 2 + 1);
    }
    // Only the label columns stretch, so the buttons keep their natural width.
    portLayout->setColumnStretch(1, 1);
    portLayout->setColumnStretch(3, 1);
    // The button ids 0..3 come from addButton and match choosePort's range. The frame title is
    // redrawn because it names the port now in force.
    connect(ports, &QButtonGroup::idClicked, this, [this](int index) {
        m_options.choosePort(index);
        m_portFrame->setTitle(m_options.portFrameCaption());
    });

    auto *connection = named(new QGroupBox(options.caption(QStringLiteral("fraConnectionType")), this),
                             QStringLiteral("fraConnectionType"));
    auto *types = new QButtonGroup(this);
    auto *connectionLayout = new QGridLayout(connection);
    for (int i = 0; i < 2; ++i) {
        const QString name = QStringLiteral("optConnectionType%1").arg(i);
        auto *button = named(new QRadioButton(options.caption(name), connection), name);
        // connectionType gives 0 or 1, the same ids given to the two buttons, so exactly one
        // button starts checked.
        button->setChecked(i == options.connectionType());
        types->addButton(button, i);
        connectionLayout->addWidget(button, 0, i);
    }
    connect(types, &QButtonGroup::idClicked, this, [this](int index) { m_options.chooseConnectionType(index); });
    auto *dialLabel = named(new QLabel(options.caption(QStringLiteral("labNumberToDial")), connection),
                            QStringLiteral("labNumberToDial"));
    dialLabel->setBuddy(m_numberToDial);
    connectionLayout->addWidget(dialLabel, 1, 0);
    connectionLayout->addWidget(m_numberToDial, 1, 1);

    m_address2->addItems(Options::address2Items());
    // An index of -1 leaves the list with no entry chosen. If the user picks none, readAndAccept
    // reads -1 back and ok() keeps the stored code.
    m_address2->setCurrentIndex(options.address2Index);
    auto *address2Label = named(new QLabel(options.caption(QStringLiteral("lblAddress2")), this),
                                QStringLiteral("lblAddress2"));
    address2Label->setBuddy(m_address2);
    auto *address2Row = new QHBoxLayout;
    address2Row->addWidget(address2Label);
    address2Row->addWidget(m_address2, 1);

    // Where the map's tiles come from; nothing set draws a grid and uses no network.
    auto *map = named(new QGroupBox(options.caption(QStringLiteral("fraMap")), this), QStringLiteral("fraMap"));
    auto *mapLayout = new QGridLayout(map);
    // Label object name and edit box for each map row; the order of the entries sets grid rows
    // 0..2.
    const struct
    {
        const char *label;
        QLineEdit *edit;
    } mapRows[] = {{"lblTileUrl", m_tileUrl}, {"lblTileAttribution", m_tileAttribution}, {"lblMBTilesPath", m_mbTilesPath}};
    int mapRow = 0;
    for (const auto &row : mapRows) {
        const QString name = QString::fromLatin1(row.label);
        auto *label = named(new QLabel(options.caption(name), map), name);
        label->setBuddy(row.edit);
        mapLayout->addWidget(label, mapRow, 0);
        mapLayout->addWidget(row.edit, mapRow, 1);
        ++mapRow;
    }
    auto *browseTiles = named(new QToolButton(map), QStringLiteral("cmdBrowseMBTiles"));
    browseTiles->setText(QStringLiteral("..."));
    // Works like the folder button: the typed path goes in first, so the chooser opens beside it.
    connect(browseTiles, &QToolButton::clicked, this, [this] {
        m_options.mbTilesPath = m_mbTilesPath->text();
        m_options.chooseMbTilesFile();
        m_mbTilesPath->setText(m_options.mbTilesPath);
    });
    // Row 2 is the MBTiles row, so the browse button sits at its right.
    mapLayout->addWidget(browseTiles, 2, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(incrementRow);
    layout->addWidget(m_historyEdit);
    layout->addWidget(m_loadBadRecs);
    layout->addWidget(folder);
    layout->addWidget(m_portFrame);
    layout->addWidget(connection);
    layout->addLayout(address2Row);
    layout->addWidget(map);
    // The OK and Cancel captions come from the same caption table, and readAndAccept is the
    // callback handed in for OK.
    layout->addWidget(okCancelButtons(this, options.caption(QStringLiteral("cmdOK")),
                                      options.caption(QStringLiteral("cmdCancel")), [this] { return readAndAccept(); }));
    // The window is held at its layout's size. Widening the path box to about 40 average
    // characters is what gives the window room for a path.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_path->setMinimumWidth(m_path->fontMetrics().averageCharWidth() * 40);
}

bool OptionsDialog::readAndAccept()
{
    // Copies every field the widgets hold, including the two paths the browse buttons may already
    // have set, then lets ok() check and store them. Port and connection type are not read here,
    // since they were applied when clicked.
    m_options.serialIncrement = m_increment->text();
    m_options.enableHistoryEdit = m_historyEdit->isChecked();
    m_options.loadBadRecs = m_loadBadRecs->isChecked();
    m_options.force = m_force->isChecked();
    m_options.defaultPath = m_path->text();
    m_options.numberToDial = m_numberToDial->text();
    m_options.address2Index = m_address2->currentIndex();
    m_options.tileUrl = m_tileUrl->text();
    m_options.tileAttribution = m_tileAttribution->text();
    m_options.mbTilesPath = m_mbTilesPath->text();
    return m_options.ok();
}
