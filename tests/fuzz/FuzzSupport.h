#pragma once

// What every fuzz target shares: one Qt application object for the whole run, a check that
// aborts (so libFuzzer keeps the input) with the reason on stderr, and the ways the raw bytes
// are turned into texts.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

inline void fuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

[[noreturn]] inline void fuzzFailure(const char *what, const QString &detail)
{
    std::fprintf(stderr, "property broken: %s [%s]\n", what, detail.toUtf8().constData());
    std::abort();
}

#define FUZZ_CHECK(condition, detail)                                                            \
    do {                                                                                         \
        if (!(condition))                                                                        \
            fuzzFailure(#condition, (detail));                                                   \
    } while (false)

// Replaces the file at path with bytes; a target that cannot write its input stops.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The same bytes as the two ways outside text reaches the program: Latin-1 (the import, the
// survey files' code page is close to it) and UTF-8 (language files, typed text).
inline QString fuzzLatin1(const QByteArray &bytes) { return QString::fromLatin1(bytes); }
inline QString fuzzUtf8(const QByteArray &bytes) { return QString::fromUtf8(bytes); }
