// The serial layer's system on Windows: the line over the Win32 communications functions, the
// ports from the registry's serial device map and SetupAPI, the watch on the device map, and the
// diagnosis of a refused open.
#include "System.h"

#include "Win32Line.h"
#include "Win32Ports.h"

std::unique_ptr<SerialLine> makeSystemLine()
{
    return std::make_unique<Win32Line>();
}

std::optional<QStringList> listSystemPorts()
{
    return registryPorts();
}

std::vector<PortInfo> describeSystemPorts(const QStringList& names)
{
    return setupApiDescribe(names);
}

std::unique_ptr<PortWatch> makeSystemPortWatch()
{
    return std::make_unique<DeviceMapWatch>();
}

QString systemDeviceOf(const QString& name)
{
    const QString local = QStringLiteral("\\\\.\\");
    return (name.startsWith(local) ? name.mid(local.size()) : name).toUpper();
}

Diagnosis diagnoseOpen(LineFailure failure, const QString& name,
                       const std::optional<QStringList>& ports)
{
    switch (failure) {
    case LineFailure::Busy:
        return diagnoseHeldOnWindows(name);
    case LineFailure::NotFound:
        return diagnoseMissing(name, ports);
    default:
        return {};
    }
}

Diagnosis diagnoseVanished(const QString&, const PortInfo&, std::chrono::milliseconds)
{
    return {}; // brltty is a Linux program
}
