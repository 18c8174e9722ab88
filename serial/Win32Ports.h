// What each port is on Windows, and the watch on ports coming and going. The registry's serial
// device map stays the port list; SetupAPI's Ports class describes the ports, joined to the list
// by name. Every call goes through the Win32Api table, so tests replace the system's answers.
#pragma once

#include "PortInfo.h"
#include "PortWatch.h"
#include "Win32Line.h"

#include <QTimer>

#include <memory>

class QWinEventNotifier;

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
