// A small fake of the Linux sysfs tree (and udev's database) in a temporary folder, laid out as
// the kernel lays out its own: /sys/class/tty/NAME links to the tty's folder under the device
// that backs it, whose "device" link leads to that device.
//
//   FakeSysfs tree;
//   tree.addUsb("ttyUSB0", {"1a86", "7523", "QinHeng", "CH340 serial converter", "", "ch341"});
//   sysfsPortInfo(tree.root(), "ttyUSB0");
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

struct FakeUsb
{
    QByteArray vendorId;
    QByteArray productId;
    QByteArray manufacturer; // each attribute file is left out when empty
    QByteArray product;
    QByteArray serial;
    QString driver;        // the interface's driver
    bool usbSerial = true; // a usb-serial port (ttyUSB) between interface and tty; cdc_acm has none
};

class FakeSysfs
{
public:
    FakeSysfs();

    QString root() const { return m_dir.path(); }

    void addUsb(const QString& tty, const FakeUsb& usb);
    // A UART of the serial core on a platform device; type 0 is a port with no UART behind it.
    void addUart(const QString& tty, int type, const QString& driver = "serial8250");
    // A tty with no device behind it (a virtual console).
    void addVirtual(const QString& tty);
    void remove(const QString& tty);

    // Writes a file under the root (folders made as needed).
    void write(const QString& path, const QByteArray& content);

private:
    void link(const QString& target, const QString& path);
    QString addTty(const QString& tty, const QString& under, const QString& device);

    QTemporaryDir m_dir;
    int m_usbDevices = 0;
    int m_ttyMinor = 0;
};
