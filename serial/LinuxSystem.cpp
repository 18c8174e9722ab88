// The serial layer's system on Linux: the line over Qt SerialPort, the ports from the kernel's
// tty list and sysfs, the watch on /dev, and the diagnosis of a refused open.
#include "System.h"

#include "DevWatch.h"
#include "QtSerialLine.h"
#include "SysfsPorts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <sys/stat.h>
#include <sys/sysmacros.h>

std::unique_ptr<SerialLine> makeSystemLine()
{
    return std::make_unique<QtSerialLine>();
}

// The kernel's own list of ttys with a device is what Qt's port enumeration gives too, without
// its walk through every attribute of every tty.
std::optional<QStringList> listSystemPorts()
{
    if (auto names = sysfsPorts(QString()))
        return names;
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names.append(info.portName());
    return names;
}

std::vector<PortInfo> describeSystemPorts(const QStringList& names)
{
    return sysfsDescribe(QString(), names);
}

std::unique_ptr<PortWatch> makeSystemPortWatch()
{
    return std::make_unique<DevWatch>(QStringLiteral("/dev"));
}

QString systemDeviceOf(const QString& name)
{
    const QString path = portDevicePath(name);
    struct stat status
    {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISCHR(status.st_mode))
        return QStringLiteral("char %1:%2").arg(major(status.st_rdev)).arg(minor(status.st_rdev));
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

Diagnosis diagnoseOpen(LineFailure failure, const QString& name,
                       const std::optional<QStringList>& ports)
{
    const QString device = portDevicePath(name);
    switch (failure) {
    case LineFailure::NoRights:
        return diagnoseNoRights(QString(), device, currentSession());
    case LineFailure::Busy:
        return diagnoseHeld(QString(), shownName(device), device);
    case LineFailure::NotFound:
        // A port that went soon after it came has a better diagnosis from the plug-in watch
        // (diagnoseVanished), which knows when; this one names the ports there are.
        return diagnoseMissing(name, ports);
    case LineFailure::QueuesOrOtherRefusal:
        return diagnoseNotSerial(QString(), device);
    default:
        return {};
    }
}
