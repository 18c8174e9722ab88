// The Win32 functions the serial layer calls that can fail or wait, as one table, so a test can
// make any one of them fail or hang: the line's, the registry's serial device map and its change
// notification, and SetupAPI's Ports class.
#pragma once

#include <windows.h>

#include <setupapi.h>

// The printer headers that windows.h brings name SetPortA/SetPortW through a SetPort macro, which
// would rename TBComPort::SetPort wherever this header comes first.
#undef SetPort

struct Win32Api
{
    // The line (Win32Line).
    decltype(&::CreateFileA) CreateFileA = ::CreateFileA;
    decltype(&::CloseHandle) CloseHandle = ::CloseHandle; // the device's and the events'
    decltype(&::CreateEventA) CreateEventA = ::CreateEventA;
    decltype(&::ResetEvent) ResetEvent = ::ResetEvent;
    decltype(&::SetEvent) SetEvent = ::SetEvent;
    decltype(&::WaitForSingleObject) WaitForSingleObject = ::WaitForSingleObject;
    decltype(&::CancelIoEx) CancelIoEx = ::CancelIoEx;
    decltype(&::SetupComm) SetupComm = ::SetupComm;
    decltype(&::SetCommState) SetCommState = ::SetCommState;
    decltype(&::SetCommTimeouts) SetCommTimeouts = ::SetCommTimeouts;
    decltype(&::SetCommMask) SetCommMask = ::SetCommMask;
    decltype(&::WaitCommEvent) WaitCommEvent = ::WaitCommEvent;
    decltype(&::ClearCommError) ClearCommError = ::ClearCommError;
    decltype(&::GetCommModemStatus) GetCommModemStatus = ::GetCommModemStatus;
    decltype(&::ReadFile) ReadFile = ::ReadFile;
    decltype(&::WriteFile) WriteFile = ::WriteFile;
    decltype(&::GetOverlappedResult) GetOverlappedResult = ::GetOverlappedResult;
    decltype(&::EscapeCommFunction) EscapeCommFunction = ::EscapeCommFunction;
    decltype(&::PurgeComm) PurgeComm = ::PurgeComm;

    // The port list, what each port is, and the watch on the device map (Win32Ports).
    decltype(&::RegOpenKeyExA) RegOpenKeyExA = ::RegOpenKeyExA;
    decltype(&::RegEnumValueA) RegEnumValueA = ::RegEnumValueA;
    decltype(&::RegCloseKey) RegCloseKey = ::RegCloseKey;
    decltype(&::SetupDiGetClassDevsW) SetupDiGetClassDevsW = ::SetupDiGetClassDevsW;
    decltype(&::SetupDiEnumDeviceInfo) SetupDiEnumDeviceInfo = ::SetupDiEnumDeviceInfo;
    decltype(&::SetupDiGetDeviceRegistryPropertyW) SetupDiGetDeviceRegistryPropertyW =
        ::SetupDiGetDeviceRegistryPropertyW;
    decltype(&::SetupDiGetDeviceInstanceIdW) SetupDiGetDeviceInstanceIdW =
        ::SetupDiGetDeviceInstanceIdW;
    decltype(&::SetupDiOpenDevRegKey) SetupDiOpenDevRegKey = ::SetupDiOpenDevRegKey;
    decltype(&::SetupDiDestroyDeviceInfoList) SetupDiDestroyDeviceInfoList =
        ::SetupDiDestroyDeviceInfoList;
    decltype(&::RegQueryValueExW) RegQueryValueExW = ::RegQueryValueExW;
    decltype(&::RegNotifyChangeKeyValue) RegNotifyChangeKeyValue = ::RegNotifyChangeKeyValue;
};
