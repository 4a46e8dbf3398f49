/*
 * Moves the program's settings between the settings store and the context's Settings, and derives
 * folders from them. loadSettings reads each key with a default-constructed Settings as fallback
 * and resets per-run state. saveSettings writes back a subset, adding the window rectangle only
 * when one is given. rememberDefaultPath stores the folder of a chosen file at once, and
 * defaultFolder picks between that folder and the forced one.
 */
#include "core/Settings.h"

#include "core/AppContext.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

QString getDecimalSeparator()
{
    // Uses the system locale's decimal point, not the application's default locale.
    return QLocale::system().decimalPoint();
}

QString folderOnThisSystem(const QString &folder)
{
#ifdef Q_OS_WIN
    return folder;
#else
    // Matches a bare drive root such as "C:", "c:\" or "C:/" after trimming. Off Windows such a
    // folder cannot exist, so the home folder is used instead.
    static const QRegularExpression windowsRoot(QStringLiteral("^[cC]:[\\\\/]?$"));
    return windowsRoot.match(folder.trimmed()).hasMatch() ? QDir::toNativeSeparators(QDir::homePath()) : folder;
#endif
}

QString defaultFolder(const AppContext &ctx)
{
    const Settings &s = ctx.settings;
    // The remembered folder wins unless forceNewPath is set or no folder has been remembered yet.
    if (!s.forceNewPath && !s.defaultPath.isEmpty())
        return s.defaultPath;
    return folderOnThisSystem(s.forcePath);
}

void loadSettings(AppContext &ctx)
{
    const SettingsStore &st = ctx.store;
    Settings &s = ctx.settings;
    s.productDescription = ctx.langText(104);
    // The count starts again from 0 on every load.
    s.newSurveyCount = 0;

    // Each key missing from the store takes the value a fresh Settings holds.
    const Settings d; // the defaults
    s.enHistEdit = st.readBool(QStringLiteral("EnHistEdit"), d.enHistEdit);
    s.ignoreFileErrs = st.readBool(QStringLiteral("IgnoreFileErrs"), d.ignoreFileErrs);
    s.defaultPath = st.readString(QStringLiteral("DefaultPath"), d.defaultPath);
    s.fillIncrement = st.readInt(QStringLiteral("FillIncrement"), d.fillIncrement);
    s.comPort = st.readShort(QStringLiteral("ComPort"), d.comPort);
    s.useModem = st.readBool(QStringLiteral("UseModem"), d.useModem);
    s.numberToDial = st.readString(QStringLiteral("NumberToDial"), d.numberToDial);
    s.cataloguePath = st.readString(QStringLiteral("CataloguePath"), d.cataloguePath);
    s.forceNewPath = st.readBool(QStringLiteral("ForceNewPath"), d.forceNewPath);
    s.forcePath = st.readString(QStringLiteral("ForcePath"), d.forcePath);
    s.address2 = st.readString(QStringLiteral("Address2"), d.address2);
    s.roamsteadPath = st.readString(QStringLiteral("RoamsteadPath"), d.roamsteadPath);
    s.downLoadCount = st.readShort(QStringLiteral("DownLoadCount"), d.downLoadCount);
    s.windowFollowMouse = st.readBool(QStringLiteral("mnuWindowFollowMouse"), d.windowFollowMouse);
    s.programTimeLimit = st.readInt(QStringLiteral("ProgramTimeLimit"), d.programTimeLimit);
    s.pdaFolder = st.readString(QStringLiteral("PdaFolder"), d.pdaFolder);
    // Four slots exist even when keys are missing, so later code can index 0..3; a missing key
    // gives an empty text.
    s.recentFiles = QStringList(4);
    for (int i = 0; i < 4; ++i)
        s.recentFiles[i] = st.readString(QStringLiteral("MRU%1").arg(i + 1), QString());

    // The transfer slot starts each load with no logger in it.
    ctx.table.slot[SurveyTable::TransferSlot].serial = SurveyTable::NoSerial;
    s.findText.clear();
    s.decimalSeparator = getDecimalSeparator();
}

void saveSettings(AppContext &ctx, const std::optional<QRect> &mainWindowTwips)
{
    SettingsStore &st = ctx.store;
    const Settings &s = ctx.settings;
    // Window geometry is written only when the caller has one; otherwise the stored values stay.
    if (mainWindowTwips) {
        st.writeInt(QStringLiteral("MainLeft"), mainWindowTwips->x());
        st.writeInt(QStringLiteral("MainTop"), mainWindowTwips->y());
        st.writeInt(QStringLiteral("MainWidth"), mainWindowTwips->width());
        st.writeInt(QStringLiteral("MainHeight"), mainWindowTwips->height());
    }
    // DefaultPath, ForcePath, Address2 and the other keys not written here keep their stored
    // values; DefaultPath is written by rememberDefaultPath.
    st.writeInt(QStringLiteral("FillIncrement"), s.fillIncrement);
    st.writeInt(QStringLiteral("ComPort"), s.comPort);
    st.writeBool(QStringLiteral("UseModem"), s.useModem);
    st.writeString(QStringLiteral("NumberToDial"), s.numberToDial);
    st.writeInt(QStringLiteral("DownLoadCount"), s.downLoadCount);
    st.writeString(QStringLiteral("CataloguePath"), s.cataloguePath);
    st.writeBool(QStringLiteral("EnHistEdit"), s.enHistEdit);
    st.writeBool(QStringLiteral("IgnoreFileErrs"), s.ignoreFileErrs);
    st.writeBool(QStringLiteral("mnuWindowFollowMouse"), s.windowFollowMouse);
    for (int i = 0; i < 4; ++i)
        st.writeString(QStringLiteral("MRU%1").arg(i + 1), s.recentFiles.value(i));
    st.sync();
}

void rememberDefaultPath(AppContext &ctx, const QString &path)
{
    // The last separator of either kind marks the folder: "a/b\c.txt" gives cut 3 and the stored
    // folder "a/b\", with its separator kept.
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    // A bare file name has no folder part and leaves the setting as it was.
    if (cut < 0)
        return;
    ctx.settings.defaultPath = path.left(cut + 1);
    ctx.store.writeString(QStringLiteral("DefaultPath"), ctx.settings.defaultPath);
    // Synced at once, so the folder survives even if saveSettings never runs.
    ctx.store.sync();
}
