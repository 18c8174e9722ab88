// The serial ports of a Linux system and what they are, from sysfs, without opening them. Every
// reader takes the root of the tree it reads ("" for the system's own), so tests run on a small
// fake tree holding sys/ (and run/udev/data/ for the hardware database's names).
#pragma once

#include "PortInfo.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Every tty backed by a device, less the legacy 8250 port names with no UART behind them;
// unsorted. nullopt when root has no tty class.
std::optional<QStringList> sysfsPorts(const QString& root);

// What sysfs tells of one tty: up its device link to the USB interface (the driver) and the USB
// device (IDs, strings, serial number); a UART of the serial core elsewhere is built in. A name
// sysfs does not know, or a tty without a device, gives only the name.
PortInfo sysfsPortInfo(const QString& root, const QString& name);

std::vector<PortInfo> sysfsDescribe(const QString& root, const QStringList& names);
