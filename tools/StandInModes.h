#pragma once

#include <QString>
#include <QThread>

#include <cstdlib>

// The ways a stand-in for an outside program misbehaves on request, for tests and demos:
// "crash" ends it abnormally at once, "hang" keeps it running until it is stopped.
inline void crashOrHang(const QString &mode)
{
    if (mode == QLatin1String("crash"))
        std::abort();
    if (mode == QLatin1String("hang")) {
        for (;;)
            QThread::sleep(1);
    }
}
