// The fake sysfs tree's files and links, made as the kernel would lay them out for each device.
#include "FakeSysfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Makes the class and devices folders at once, so a tree with no tty added still has an empty
// sys/class/tty under root().
FakeSysfs::FakeSysfs()
{
    QDir(root()).mkpath("sys/class/tty");
    QDir(root()).mkpath("sys/devices");
}

void FakeSysfs::write(const QString& path, const QByteArray& content)
{
    // path is relative to root(), and the parent folders are made first, so write("a/b/c", ...)
    // makes a/b. Truncate replaces what an earlier write left, and a file that cannot be opened is
    // silently not written.
    const QString full = root() + '/' + path;
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

void FakeSysfs::link(const QString& target, const QString& path)
{
    // Both paths are absolute here, as the callers build them from root(); only the link's own
    // folder is made, and the target need not exist.
    QDir().mkpath(QFileInfo(path).path());
    QFile::link(target, path);
}

QString FakeSysfs::addTty(const QString& tty, const QString& under, const QString& device)
{
    const QString folder = under + "/tty/" + tty;
    QDir().mkpath(folder);
    // Minors count up over every tty of this tree, whatever its kind: the first tty gets "188:0",
    // the second "188:1". write wants a path relative to root(), hence relativeFilePath.
    write(QDir(root()).relativeFilePath(folder + "/dev"),
          "188:" + QByteArray::number(m_ttyMinor++));
    if (!device.isEmpty())
        link(device, folder + "/device");
    // The class entry links to the absolute tty folder, which is what remove() reads back.
    link(folder, root() + "/sys/class/tty/" + tty);
    return folder;
}

void FakeSysfs::addUsb(const QString& tty, const FakeUsb& usb)
{
    // Device names count up and are never reused: the first is "1-1" with interface "1-1:1.0", the
    // next is "1-2".
    const QString name = QString("1-%1").arg(++m_usbDevices);
    const QString device = "sys/devices/pci0000:00/0000:00:14.0/usb1/" + name;
    const std::pair<const char*, QByteArray> attributes[] = {{"idVendor", usb.vendorId},
                                                             {"idProduct", usb.productId},
                                                             {"manufacturer", usb.manufacturer},
                                                             {"product", usb.product},
                                                             {"serial", usb.serial}};
    for (const auto& [file, value] : attributes) {
        if (!value.isEmpty())
            write(device + '/' + file, value + '\n');
    }
    const QString interface = root() + '/' + device + '/' + name + ":1.0";
    QDir().mkpath(interface);
    const QString drivers = root() + "/sys/bus/usb/drivers/";
    QDir().mkpath(drivers + usb.driver);
    link(drivers + usb.driver, interface + "/driver");
    QString ttyDevice = interface;
    // With usbSerial the tty hangs under an extra folder named after it and bound to a usb-serial
    // driver; without it, the tty sits straight under the interface.
    if (usb.usbSerial) {
        ttyDevice = interface + '/' + tty;
        QDir().mkpath(ttyDevice);
        // The kernel's usb-serial drivers carry their USB driver's name (ftdi_sio, pl2303,
        // cp210x), all but ch341's.
        const QString serialDriver = usb.driver == "ch341" ? "ch341-uart" : usb.driver;
        const QString serialDrivers = root() + "/sys/bus/usb-serial/drivers/";
        QDir().mkpath(serialDrivers + serialDriver);
        link(serialDrivers + serialDriver, ttyDevice + "/driver");
    }
    addTty(tty, ttyDevice, ttyDevice);
}

void FakeSysfs::addUart(const QString& tty, int type, const QString& driver)
{
    const QString device = root() + "/sys/devices/platform/" + driver + '.' + tty;
    QDir().mkpath(device);
    const QString drivers = root() + "/sys/bus/platform/drivers/";
    QDir().mkpath(drivers + driver);
    link(drivers + driver, device + "/driver");
    const QString folder = addTty(tty, device, device);
    write(QDir(root()).relativeFilePath(folder + "/type"), QByteArray::number(type) + '\n');
}

void FakeSysfs::addVirtual(const QString& tty)
{
    addTty(tty, root() + "/sys/devices/virtual", QString());
}

void FakeSysfs::remove(const QString& tty)
{
    const QString entry = root() + "/sys/class/tty/" + tty;
    // The link target is read before the link goes. When the entry is no link, or is absent, the
    // target is empty and only the entry's removal is tried; the device folder above the tty
    // stays, and so do its driver links.
    const QString folder = QFileInfo(entry).symLinkTarget();
    QFile::remove(entry);
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
}
