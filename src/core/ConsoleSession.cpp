/*
 * Members are built in declaration order, so dialogs gets a finished err stream and ctx gets
 * finished dialogs and settings.
 */
#include "core/ConsoleSession.h"

#include <QCoreApplication>

#include <cstdio>

ConsoleSession::ConsoleSession()
    : out(stdout)
    , err(stderr)
    , dialogs(&err)
    , settings(QStringLiteral("Noctavox"), QStringLiteral("Noctavox"))
    , ctx(QCoreApplication::applicationDirPath(), dialogs, settings)
{
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
}

void ConsoleSession::flush()
{
    out.flush();
    err.flush();
    std::fflush(nullptr);
}
