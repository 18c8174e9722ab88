// What the system knows of a serial port beside its name: for a USB adapter its manufacturer and
// product strings, vendor and product ID, serial number and driver; for a UART of the computer
// itself only that. Read without opening the port. Nothing is guessed: an empty field is unknown.
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <vector>

struct PortInfo
{
    QString name;         // as the port list gives it: ttyUSB0, COM3
    QString manufacturer; // the device's own strings, or the system's hardware database
    QString product;
    QString vendorId;  // four lowercase hexadecimal digits, or empty
    QString productId; // likewise
    QString serialNumber;
    QString driver;
    bool builtIn = false; // a UART of the computer itself, not on USB

    bool known() const
    {
        return builtIn || !manufacturer.isEmpty() || !product.isEmpty() || !vendorId.isEmpty();
    }
};

// The descriptions of the named ports, one for each name, in the same order.
using PortDescriber = std::function<std::vector<PortInfo>(const QStringList& names)>;

// "QinHeng CH340 serial converter (1a86:7523)"; "встроенный порт"; empty when nothing is known.
// A serial number follows the IDs: "(0403:6001, № A50285BI)".
QString portDescription(const PortInfo& info);
// The short form for the status line: "CH340 (1a86:7523)". A product that starts with a model
// (a word with a digit in it, as chips name themselves: CH340, FT232R, CP2102) gives the model.
QString portBrief(const PortInfo& info);
// Everything known, one fact a line, for the tooltip: the description, then the driver.
QString portDetails(const PortInfo& info);
// "ttyUSB0 — QinHeng CH340 serial converter (1a86:7523)", or the bare name.
QString portLabel(const PortInfo& info);

// A string as a device reports it, made fit to show: control characters and halves of
// surrogate pairs become blanks, format characters (direction marks and the like) go, runs of
// blanks become one, and an overlong string is cut between characters.
QString cleanDeviceText(const QString& text);

// The strings of a registry value as SetupAPI hands it over, in UTF-16 code units: one string
// (REG_SZ), or several, each ended by a zero, until an empty one (REG_MULTI_SZ). Nothing is read
// past `units`, whether or not the value's zeros came.
QStringList registryStrings(const char16_t* data, std::size_t units, bool multi);

// What Windows' SetupAPI tells of a port of the Ports class, made into a description: the
// friendly name less its "(COM3)", the IDs from the hardware IDs, the serial number from a USB
// device's instance ID (where Windows did not make one up), the driver's service; a port of the
// computer's own (PNP0500, PNP0501) is built in.
PortInfo portInfoFromSetupApi(const QString& name, const QString& friendlyName,
                              const QStringList& hardwareIds, const QString& instanceId,
                              const QString& service);
