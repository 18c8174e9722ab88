#include "Platform.h"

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
