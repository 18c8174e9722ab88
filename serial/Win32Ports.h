// The ports on Windows: the list from the registry's serial device map, what each port is from
// SetupAPI's Ports class (joined to the list by name), and the watch on ports coming and going.
// Every call goes through the Win32Api table, so tests replace the system's answers.
#pragma once

#include "PortInfo.h"
#include "PortWatch.h"
#include "Win32Api.h"

#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

class QWinEventNotifier;

// The names under HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM, unsorted. A missing key is
// an empty list (the key exists only while some serial port does); a key that cannot be opened
// otherwise, or whose enumeration fails, is nullopt.
std::optional<QStringList> registryPorts(const Win32Api& api = Win32Api());

// The descriptions of the named ports, one each in the same order; a name SetupAPI does not
// know, or a failing SetupAPI, gives only the name.
std::vector<PortInfo> setupApiDescribe(const QStringList& names, const Win32Api& api = Win32Api());

// Tells when anything under HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP changes: a port's value comes
// to SERIALCOMM, or goes. Not SERIALCOMM itself, which does not exist while no port does.
class DeviceMapWatch : public PortWatch
{
    Q_OBJECT

public:
    explicit DeviceMapWatch(const Win32Api& api = Win32Api(), QObject* parent = nullptr);
    ~DeviceMapWatch() override;

    bool watching() const { return m_armed; }

private:
    bool arm();
    void handleChange();

    Win32Api m_api;
    HKEY m_key = nullptr;
    HANDLE m_event = nullptr;
    bool m_armed = false;
    std::unique_ptr<QWinEventNotifier> m_notifier;
    QTimer m_settle;
};
