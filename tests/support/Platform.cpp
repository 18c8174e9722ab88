/*
 * Tells tests about the host: Wine is recognised by ntdll exporting wine_get_version,
 * missingPortName gives a port name that no device bears, and waitUntil polls a condition while Qt
 * events keep being processed.
 */
#include "Platform.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

bool underWine()
{
#ifdef Q_OS_WIN
    const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

QString missingPortName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM199");
#else
    return QStringLiteral("/tmp/rc-no-such-port");
#endif
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}
