/*
 * Holds the Options dialog's edit state, loaded from the AppContext settings and from the map
 * section of the settings store, and writes it back. The constructor copies each setting into a
 * public field. The dialog edits those fields and calls choosePort and chooseConnectionType, which
 * change ctx.settings at once, and the two choosers, which ask through ctx.dialogs. ok() checks
 * the increment before storing anything. It then copies the rest into ctx.settings and the store,
 * and refreshes the address-2 edit box and each open survey's comments column header.
 */
#include "app/Options.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/RecordEditor.h"
#include "core/Workspace.h"
#include "data/FieldChecks.h"
#include "data/Location.h"
#include "survey/BulkEdits.h"
#include "survey/SurveyDocument.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Largest fill increment ok() accepts; the smallest is 1.
constexpr qint32 maxIncrement = 9999999;

// Pairs a control's object name with the number of its language text, for caption().
struct ControlText
{
    const char *control;
    int text;
};

const ControlText controlTexts[] = {
    {"frmOptions", 237},         {"LblSerialIncr", 250},      {"ChkEnableHistoryEdit", 239},
    {"ChkLoadBadRecs", 240},     {"CheckForce", 238},         {"OptionComPort0", 245},
    {"OptionComPort1", 244},     {"OptionComPort2", 243},     {"OptionComPort3", 242},
    {"fraConnectionType", 514},  {"optConnectionType0", 515}, {"optConnectionType1", 516},
    {"labNumberToDial", 517},    {"cmdOK", 474},              {"cmdCancel", 246},
    {"lblAddress2", 712},
    {"fraMap", 765},             {"lblTileUrl", 766},         {"lblTileAttribution", 767},
    {"lblMBTilesPath", 768},
};

QString mapKey(const char *key)
{
    return QString::fromLatin1(key);
}

} // namespace

Options::Options(AppContext &ctx)
    : m_ctx(ctx)
{
    const Settings &s = ctx.settings;
    serialIncrement = QString::number(s.fillIncrement);
    // The check reads the copied settings but repairs ctx.settings itself, so an out-of-range port
    // is corrected even if the dialog is then cancelled.
    if (s.comPort < 1 || s.comPort > 8)
        ctx.settings.comPort = 1;
    enableHistoryEdit = s.enHistEdit;
    loadBadRecs = s.ignoreFileErrs;
    force = s.forceNewPath;
    defaultPath = folderOnThisSystem(s.forcePath);
    numberToDial = s.numberToDial;
    const qint64 code = leadingInteger(s.address2);
    // A stored code outside 0..LocationSystemCount-1 becomes -1, which leaves the list with no
    // entry chosen; ok() then keeps the stored code.
    address2Index = (code >= 0 && code < LocationSystemCount) ? int(code) : -1;
    // The map fields live in their own store section, not in ctx.settings, so they are read here
    // and written in ok() directly.
    const QString map = QString::fromLatin1(SettingsStore::mapSection);
    tileUrl = ctx.store.readString(map, mapKey("TileUrl"), QString());
    tileAttribution = ctx.store.readString(map, mapKey("TileAttribution"), QString());
    mbTilesPath = ctx.store.readString(map, mapKey("MBTilesPath"), QString());
}

void Options::chooseMbTilesFile()
{
    // With no file set, the chooser opens in the data folder; otherwise it opens in the folder of
    // the current file, whether or not that file exists.
    const QString folder = mbTilesPath.isEmpty() ? m_ctx.dataFolder : QFileInfo(mbTilesPath).absolutePath();
    const QString chosen = m_ctx.dialogs.openFileName(m_ctx.langText(768), folder,
                                                      QStringLiteral("MBTiles (*.mbtiles);;All files (*)"));
    // An empty answer means the chooser was cancelled, and the path stays as it was.
    if (!chosen.isEmpty())
        mbTilesPath = QDir::toNativeSeparators(chosen);
}

QString Options::caption(const QString &control) const
{
    // The port frame is handled apart from the table because its caption carries the port number
    // in force. A name found in neither place gives an empty string.
    if (control == QLatin1String("FrameComPort"))
        return portFrameCaption();
    for (const ControlText &c : controlTexts) {
        if (control == QLatin1String(c.control))
            return m_ctx.langText(c.text);
    }
    return QString();
}

QStringList Options::address2Items()
{
    QStringList items;
    for (int code = 0; code < LocationSystemCount; ++code)
        items.append(QString::fromLatin1(locationSystem(code).optionsItem));
    return items;
}

int Options::portIndex() const
{
    const int port = m_ctx.settings.comPort;
    // Ports 1..4 map to buttons 0..3. For example, port 3 gives 2, while port 6 gives -1 and no
    // button is checked.
    return (port >= 1 && port <= PortButtons) ? port - 1 : -1;
}

QString Options::portFrameCaption() const
{
    return m_ctx.langText(241) + QString::number(m_ctx.settings.comPort);
}

int Options::connectionType() const
{
    return m_ctx.settings.useModem ? 1 : 0;
}

QString Options::portDevice(int index, const QStringList &systemPorts) const
{
    // An index past the system's list falls back to a fixed language text, e.g. button 2 on a
    // computer with two ports.
    return index >= 0 && index < systemPorts.size() ? systemPorts[index] : m_ctx.langText(713);
}

void Options::choosePort(int index)
{
    // Button 0..3 stores port 1..4 straight into ctx.settings; any other index is ignored.
    if (index >= 0 && index < PortButtons)
        m_ctx.settings.comPort = qint16(index + 1);
}

void Options::chooseConnectionType(int index)
{
    m_ctx.settings.useModem = index == 1;
}

void Options::chooseFolder()
{
    // The chooser starts where the box points, when that folder is there.
    const QString folder = folderOnThisSystem(defaultPath);
    const QString start = QFileInfo(folder).isDir() ? folder : QString();
    const QString chosen = m_ctx.dialogs.folderName(m_ctx.langText(238), start);
    // An empty answer (cancelled) or a folder that no longer exists leaves the box as it was.
    if (!chosen.isEmpty() && QFileInfo(chosen).isDir())
        defaultPath = QDir::toNativeSeparators(chosen);
}

bool Options::ok()
{
    const qint32 increment = typedNumber(serialIncrement);
    // Checked first so that a refused value leaves every setting unchanged. Both 0 and 12345678,
    // typed into the 8-digit box, fail here.
    if (increment < 1 || increment > maxIncrement) {
        m_ctx.showMessage(m_ctx.langText(251), Dialogs::OkOnly);
        return false;
    }
    Settings &s = m_ctx.settings;
    s.fillIncrement = increment;
    s.enHistEdit = enableHistoryEdit;
    s.ignoreFileErrs = loadBadRecs;
    s.forceNewPath = force;
    // The forced path and its key are stored only while forcing is on; turning it off keeps the
    // last forced path in the store.
    if (force) {
        s.forcePath = defaultPath;
        m_ctx.store.writeString(QStringLiteral("ForcePath"), s.forcePath);
    }
    m_ctx.store.writeBool(QStringLiteral("ForceNewPath"), s.forceNewPath);
    s.numberToDial = numberToDial;
    // A stored code that names no entry stays in force until the user picks one.
    if (address2Index >= 0)
        s.address2 = QString::number(address2Index);
    // Called after s.address2 is set, so it sees the newly chosen code.
    m_ctx.editor->configureAddress2EditBox();
    m_ctx.store.writeString(QStringLiteral("Address2"), s.address2);
    const QString map = QString::fromLatin1(SettingsStore::mapSection);
    // Trimmed, so a value of only spaces is stored empty.
    m_ctx.store.writeString(map, mapKey("TileUrl"), tileUrl.trimmed());
    m_ctx.store.writeString(map, mapKey("TileAttribution"), tileAttribution.trimmed());
    m_ctx.store.writeString(map, mapKey("MBTilesPath"), mbTilesPath.trimmed());
    // Without a workspace there are no survey documents to refresh.
    if (m_ctx.workspace) {
        for (SurveyDocument *survey : m_ctx.workspace->surveyDocuments())
            survey->updateCommentsColumnHeader();
    }
    return true;
}

void optionsCommand(AppContext &ctx)
{
    // The edit state lives only while the dialog runs. What OK accepts is stored by ok() inside
    // the dialog, so the dialog's result is not needed here.
    Options options(ctx);
    ctx.dialogs.optionsDialog(options);
}
