#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>

class Clock;

// The numbered texts of the language file "lang_*.txt" in the program folder. The file is
// read once and read again when it changes on disk. With a clock, the disk is looked at
// no more than once a second, so a long report or merge asks the file system nothing; an
// edited file then takes effect within a second.
class LangTexts
{
public:
    static constexpr const char *failureText = "Error: Could not open Language File...";

    explicit LangTexts(const QString &folder);

    // Called with failureText when a lookup fails: once per run for a missing or unreadable
    // file, once per number for a number the file does not hold.
    void setFailureReporter(std::function<void(const QString &)> reporter);

    // The clock that spaces the looks at the disk; none: a look at every lookup.
    void setClock(const Clock *clock) { m_clock = clock; }

    // The text with number n, or the empty string when it cannot be found.
    QString text(int n);

    // The file in use (empty when none was found).
    QString filePath() const { return m_path; }

private:
    bool refresh();
    bool lookAtFile();
    void reportFailure(int n);

    QString m_folder;
    QString m_path;
    QDateTime m_modified;
    qint64 m_size = -1;
    QHash<int, QString> m_texts;
    bool m_fileFailureReported = false;
    QSet<int> m_missingReported;
    std::function<void(const QString &)> m_reporter;
    const Clock *m_clock = nullptr;
    qint64 m_lookedAt = 0;
    bool m_lookedOnce = false;
    bool m_fileOk = false;
};
