// The serial ports of a Linux system from the kernel's tty class in sysfs, and what each is:
// up its device links to the USB device's IDs and strings, or a UART of the serial core.
#include "SysfsPorts.h"

#include "FileSafety.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

QString ttyClass(const QString& root)
{
    return root + QStringLiteral("/sys/class/tty");
}

// One sysfs attribute, its trailing newline gone; empty when it cannot be read.
QString attribute(const QString& path)
{
    return QString::fromUtf8(readPlainFile(path, 4096).bytes).trimmed();
}

QString deviceText(const QString& path)
{
    return cleanDeviceText(attribute(path));
}

// A USB ID as sysfs writes it: four hexadecimal digits.
QString usbId(const QString& path)
{
    const QString id = attribute(path).toLower();
    if (id.size() != 4)
        return QString();
    for (const QChar c : id) {
        if (!c.isDigit() && (c < QLatin1Char('a') || c > QLatin1Char('f')))
            return QString();
    }
    return id;
}

// The driver bound to a device folder, by the name of the folder its link leads to.
QString driverOf(const QString& device)
{
    const QString target = QFileInfo(device + QStringLiteral("/driver")).canonicalFilePath();
    return target.isEmpty() ? QString() : QFileInfo(target).fileName();
}

// The serial core's own port devices (bus serial-base) stand between a UART and its driver.
bool serialCorePort(const QString& device)
{
    const QString bus = QFileInfo(device + QStringLiteral("/subsystem")).canonicalFilePath();
    return QFileInfo(bus).fileName() == QLatin1String("serial-base");
}

// The names udev's hardware database gives a device (/run/udev/data/cMAJOR:MINOR).
void databaseNames(const QString& root, const QString& tty, PortInfo& info)
{
    const QString number = attribute(tty + QStringLiteral("/dev"));
    if (number.isEmpty())
        return;
    const PlainRead data = readPlainFile(root + QStringLiteral("/run/udev/data/c") + number, 65536);
    if (!data.done())
        return;
    const QList<QByteArray> lines = data.bytes.split('\n');
    for (const QByteArray& line : lines) {
        const auto value = [&line](const char* key) {
            return cleanDeviceText(QString::fromUtf8(line.mid(int(qstrlen(key)))));
        };
        if (info.manufacturer.isEmpty() && line.startsWith("E:ID_VENDOR_FROM_DATABASE="))
            info.manufacturer = value("E:ID_VENDOR_FROM_DATABASE=");
        else if (info.product.isEmpty() && line.startsWith("E:ID_MODEL_FROM_DATABASE="))
            info.product = value("E:ID_MODEL_FROM_DATABASE=");
    }
}

// Where sysfs gives no UART type, the device itself is asked.
bool uartAnswers(const QString& device)
{
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno == EACCES || errno == EBUSY; // there, but not ours to open now
    serial_struct info{};
    const bool known = ::ioctl(fd, TIOCGSERIAL, &info) != 0 || info.type != PORT_UNKNOWN;
    ::close(fd);
    return known;
}

// A legacy 8250 port name is listed by the kernel whether or not a UART answers behind it; the
// serial core says which type it found (0 for none).
bool hasUart(const QString& root, const QString& name)
{
    bool ok = false;
    const int type =
        attribute(ttyClass(root) + QLatin1Char('/') + name + QStringLiteral("/type")).toInt(&ok);
    if (ok)
        return type != PORT_UNKNOWN;
    return uartAnswers(root + QStringLiteral("/dev/") + name);
}

} // namespace

std::optional<QStringList> sysfsPorts(const QString& root)
{
    QDir ttys(ttyClass(root));
    if (!ttys.exists())
        return std::nullopt;
    QStringList names;
    for (const QString& name : ttys.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!QFileInfo::exists(ttys.filePath(name + QStringLiteral("/device"))))
            continue;
        // The kernel names its ttys plainly: a name with a control in it is none of them.
        if (std::any_of(name.begin(), name.end(),
                        [](QChar c) { return c.category() == QChar::Other_Control; }))
            continue;
        if (name.startsWith(QLatin1String("ttyS")) && !hasUart(root, name))
            continue;
        names.append(name);
    }
    return names;
}

PortInfo sysfsPortInfo(const QString& root, const QString& name)
{
    PortInfo info;
    info.name = name;
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return info;
    const QString tty = ttyClass(root) + QLatin1Char('/') + name;
    const QString device = QFileInfo(tty + QStringLiteral("/device")).canonicalFilePath();
    const QString top = QFileInfo(root + QStringLiteral("/sys/devices")).canonicalFilePath();
    if (device.isEmpty() || top.isEmpty())
        return info;

    // Up from the tty's device: the first folder with USB IDs is the USB device, and the one
    // below it on the way its interface, whose driver serves the port.
    QString below;
    QString firstDriver;
    for (QString dir = device; dir.startsWith(top + QLatin1Char('/'));
         below = dir, dir = QFileInfo(dir).path()) {
        if (QFileInfo::exists(dir + QStringLiteral("/idVendor"))) {
            info.vendorId = usbId(dir + QStringLiteral("/idVendor"));
            info.productId = usbId(dir + QStringLiteral("/idProduct"));
            info.manufacturer = deviceText(dir + QStringLiteral("/manufacturer"));
            info.product = deviceText(dir + QStringLiteral("/product"));
            info.serialNumber = deviceText(dir + QStringLiteral("/serial"));
            info.driver = below.isEmpty() ? QString() : driverOf(below);
            databaseNames(root, tty, info);
            return info;
        }
        if (firstDriver.isEmpty() && !serialCorePort(dir))
            firstDriver = driverOf(dir);
    }
    // Not on USB: a port of the serial core (it gives the UART's type) is the computer's own.
    info.builtIn = QFileInfo::exists(tty + QStringLiteral("/type"));
    info.driver = firstDriver;
    return info;
}

std::vector<PortInfo> sysfsDescribe(const QString& root, const QStringList& names)
{
    std::vector<PortInfo> infos;
    infos.reserve(static_cast<std::size_t>(names.size()));
    for (const QString& name : names)
        infos.push_back(sysfsPortInfo(root, name));
    return infos;
}
