// What each platform gives the serial layer, declared once so that callers stay free of #ifdefs:
// LinuxSystem.cpp defines it over Qt SerialPort, sysfs, inotify and the system's own files,
// Win32System.cpp over the Win32 communications functions, the registry and SetupAPI.
#pragma once

#include "OpenDiagnosis.h"
#include "PortInfo.h"
#include "PortWatch.h"
#include "SerialLine.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The platform's line: Qt SerialPort on Linux, the Win32 functions on Windows.
std::unique_ptr<SerialLine> makeSystemLine();

// The platform's serial devices by name, unsorted; nullopt when the list cannot be read.
std::optional<QStringList> listSystemPorts();

// The platform's descriptions: sysfs on Linux, SetupAPI on Windows.
std::vector<PortInfo> describeSystemPorts(const QStringList& names);

// The platform's watch; one that cannot be set up tells nothing, and the port list is still
// read again each time the selector drops down.
std::unique_ptr<PortWatch> makeSystemPortWatch();

// The device a port name reaches, the same text for two names that reach one device. Linux: the
// device number of a character device, else the canonical path (which sees through links such as
// /dev/serial/by-id), else the absolute path; Windows: the COM name without "\\.\" in capitals.
QString systemDeviceOf(const QString& name);

// The system's diagnosis of a failed open; ports is the port list, for a missing port.
Diagnosis diagnoseOpen(LineFailure failure, const QString& name,
                       const std::optional<QStringList>& ports);
