#include "app/HubSearch.h"

#include "app/FileCommands.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/RecordEditor.h"
#include "core/TextUtils.h"
#include "data/FieldChecks.h"
#include "survey/SurveyDocument.h"
#include "survey/SurveyLoader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// The serial of a logger line: its first field when that is a plain whole number.
std::optional<qint64> lineSerial(const QByteArray &line)
{
    const qsizetype comma = line.indexOf(',');
    const QByteArray field = (comma < 0 ? line : line.left(comma)).trimmed();
    if (field.isEmpty() || field.size() > 10)
        return std::nullopt;
    for (char c : field) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    return field.toLongLong();
}

} // namespace

namespace {

// Below root, depth first in name order. Each real folder is searched once and the depth is
// bounded, so links that point back up the tree cannot keep the search going for ever.
QString findHubFolderBelow(const QString &root, QSet<QString> &seen, int depth)
{
    constexpr int deepest = 32;
    const QString real = QFileInfo(root).canonicalFilePath();
    if (depth > deepest || real.isEmpty() || seen.contains(real))
        return QString();
    seen.insert(real);
    const QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : folders) {
        const QString path = QDir(root).filePath(name);
        if (name.toLower() == QLatin1String("noctahub"))
            return path;
        const QString inside = findHubFolderBelow(path, seen, depth + 1);
        if (!inside.isEmpty())
            return inside;
    }
    return QString();
}

} // namespace

QString findHubFolder(const QString &root)
{
    QSet<QString> seen;
    return findHubFolderBelow(root, seen, 0);
}

QString findHubFile(const QString &hubFolder, qint32 serial)
{
    const QDir hub(hubFolder);
    for (const QString &name : hub.entryList(QDir::Files, QDir::Name)) {
        if (!name.toLower().endsWith(QLatin1String(".pdb")))
            continue;
        QFile file(hub.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        while (!file.atEnd()) {
            const std::optional<qint64> found = lineSerial(file.readLine());
            if (found && *found == serial)
                return file.fileName();
        }
    }
    return QString();
}

bool showLoggerFromHub(AppContext &ctx, const QString &serial)
{
    const QString hub = findHubFolder(ctx.dataFolder);
    if (hub.isEmpty()) {
        // Where it looked and what would satisfy it, so the user can put the hub right.
        ctx.showMessage(QStringLiteral("Unable to find Noctahub directory") + QLatin1String("\n\n")
                        + ctx.langText(710) + QDir::toNativeSeparators(ctx.dataFolder) + QLatin1String("\n\n")
                        + ctx.langText(711));
        return false;
    }
    const qint64 number = leadingInteger(QStringView(serial).trimmed());
    const bool inRange = number > 0 && number <= 2147483647;
    const QString file = inRange ? findHubFile(hub, qint32(number)) : QString();
    if (file.isEmpty()) {
        ctx.showMessage(QStringLiteral("Unable to find file with serial number ") + serial);
        return false;
    }
    if (!ctx.currentSurvey || ctx.currentSurvey->dmaName.toLower() != fileTitle(file).toLower())
        openSurvey(ctx, file);
    if (!ctx.currentSurvey)
        return false;
    // By the serial itself: a text search would stop at any line whose text holds the
    // digits, such as 10000070 for 1000007.
    SurveyDocument *survey = ctx.currentSurvey;
    if (!survey->selectSerial(qint32(number))) {
        ctx.showMessage(ctx.langText(362));
        return false;
    }
    ctx.setStatusText(ctx.langText(360) + serial + ctx.langText(361) + QString::number(survey->selLine()));
    ctx.editor->showEditor();
    return true;
}

void viewLoggerCommand(AppContext &ctx)
{
    // The other program writes local seconds, so the comparison is in local time too.
    const QDateTime now = ctx.clock().now();
    const qint64 nowLocalSeconds = now.toSecsSinceEpoch() + now.offsetFromUtc();
    QString serial;
    const QStringList parts = ctx.store.readString(QStringLiteral("SerialNumberToView"), QString()).split(u':');
    if (parts.size() == 2) {
        bool ok = false;
        const qint64 written = parts[0].trimmed().toLongLong(&ok);
        if (ok && nowLocalSeconds - written < 12)
            serial = parts[1];
    }
    if (serial.isEmpty()) {
        serial = ctx.dialogs.inputBox(QStringLiteral("Enter Serial Number"), QStringLiteral("Serial Number"), QString())
                     .value_or(QString());
        if (serial.isEmpty())
            return;
    }
    showLoggerFromHub(ctx, serial);
}
