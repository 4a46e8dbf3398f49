#include "core/LangTexts.h"

#include "core/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

LangTexts::LangTexts(const QString &folder)
    : m_folder(folder)
{
}

void LangTexts::setFailureReporter(std::function<void(const QString &)> reporter)
{
    m_reporter = std::move(reporter);
}

namespace {

QString findLanguageFile(const QString &folder)
{
    const QStringList names = QDir(folder).entryList({QStringLiteral("lang_*.txt")},
                                                     QDir::Files | QDir::Readable, QDir::Name);
    return names.isEmpty() ? QString() : QDir(folder).filePath(names.first());
}

} // namespace

// Returns false when no language file can be read.
bool LangTexts::refresh()
{
    if (m_clock) {
        const qint64 now = m_clock->monotonicMs();
        if (m_lookedOnce && now - m_lookedAt < 1000)
            return m_fileOk;
        m_lookedAt = now;
        m_lookedOnce = true;
    }
    m_fileOk = lookAtFile();
    return m_fileOk;
}

bool LangTexts::lookAtFile()
{
    QFileInfo info(m_path);
    if (m_path.isEmpty() || !info.exists()) {
        m_path = findLanguageFile(m_folder);
        info = QFileInfo(m_path);
    }
    if (m_path.isEmpty()) {
        m_texts.clear();
        m_size = -1;
        return false;
    }
    // One look at the file per lookup: it is read again only when it has changed.
    if (info.size() == m_size && info.lastModified() == m_modified)
        return true;

    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_texts.clear();
        m_size = -1;
        return false;
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString content = QString::fromUtf8(bytes);

    m_texts.clear();
    m_missingReported.clear();
    for (QStringView line : QStringView(content).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // The key is the number in three digits and one separator character; the text
        // starts after it. The first line with a number wins.
        // Plain digits only: other scripts' digits are digits to Unicode but no number here.
        const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
        if (line.size() < 4 || !digit(line[0]) || !digit(line[1]) || !digit(line[2]))
            continue;
        const int number = line.left(3).toInt();
        if (!m_texts.contains(number))
            m_texts.insert(number, line.mid(4).toString());
    }
    m_size = info.size();
    m_modified = info.lastModified();
    m_fileFailureReported = false;
    return true;
}

void LangTexts::reportFailure(int n)
{
    if (n < 0) {
        if (m_fileFailureReported)
            return;
        m_fileFailureReported = true;
    } else {
        if (m_missingReported.contains(n))
            return;
        m_missingReported.insert(n);
    }
    if (m_reporter)
        m_reporter(QString::fromLatin1(failureText));
}

QString LangTexts::text(int n)
{
    if (!refresh()) {
        reportFailure(-1);
        return QString();
    }
    const auto it = m_texts.constFind(n);
    if (it == m_texts.constEnd()) {
        reportFailure(n);
        return QString();
    }
    return it.value();
}
