// What the tests need to know of the system they run on.
#pragma once

#include <QString>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// True under Wine, which differs from Windows in places: a port may be opened twice, and its
// device map holds only the ports it made (and ours).
inline bool underWine()
{
#ifdef Q_OS_WIN
    const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

// A port name that no device bears.
inline QString missingPortName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM199");
#else
    return QStringLiteral("/tmp/rc-no-such-port");
#endif
}
