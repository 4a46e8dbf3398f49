/*
 * Lists a folder's survey files and searches them one file per step for a set of logger serials.
 * The file list is taken once, at construction. Each step reads the next file's serials into a
 * table reused across files, sorts it, and binary-searches it for each wanted serial.
 */
#include "exchange/CatalogueSearch.h"

#include "data/SurveyFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

bool isSurveyName(const QString &name)
{
    return name.endsWith(QLatin1String(".pdb"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
}

} // namespace

QStringList catalogueFiles(const QString &folder)
{
    QStringList names;
    const QDir dir(folder);
    // Files only, and no system entries: a named pipe or a device would block the search.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo &info : entries) {
        if (info.isFile() && isSurveyName(info.fileName()))
            names.append(info.fileName());
    }
    // Sorts case-insensitively, with a case-sensitive tie-break. "A.pdb" and "a.pdb" therefore
    // always come out in the same order, whatever order the listing gave.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

QString catalogueFilePath(const QString &folder, const QString &name)
{
    // A trailing slash or native separator is not doubled.
    if (folder.endsWith(u'/') || folder.endsWith(QDir::separator()))
        return folder + name;
    return folder + u'/' + name;
}

std::optional<qint32> parseCatalogueSerial(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // The limit is checked after each digit, so a long run of digits cannot overflow. Leading
        // zeros are allowed: "000000042" gives 42.
        if (value > 99999999)
            return std::nullopt;
    }
    return qint32(value);
}

CatalogueSearch::CatalogueSearch(const QString &folder, const QList<qint32> &serials)
    : m_folder(folder)
    , m_serials(serials)
    , m_files(catalogueFiles(folder))
{
}

QString CatalogueSearch::nextPath() const
{
    return atEnd() ? QString() : catalogueFilePath(m_folder, m_files[m_next]);
}

QList<qint32> CatalogueSearch::step()
{
    QList<qint32> held;
    if (atEnd())
        return held;
    const QString path = nextPath();
    // The index advances before reading, so a file that fails to read is skipped and the search
    // still reaches its end.
    ++m_next;
    if (readSurveySerials(path, m_table) != SurveyFileOk)
        return held;
    // Sorted once per file, so each wanted serial then costs one binary search.
    std::sort(m_table.begin(), m_table.end());
    for (const qint32 serial : m_serials) {
        if (std::binary_search(m_table.begin(), m_table.end(), serial))
            held.append(serial);
    }
    return held;
}
