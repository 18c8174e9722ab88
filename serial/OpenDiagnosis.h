// Why a port would not open, as far as the system's own data tells: who owns the device file
// and whether the person is in its group in this session, which program holds the port, an
// adapter that a braille display daemon took away, the ports there are instead. The failure's
// message stays what it is; a diagnosis adds the details beneath it and a short form for the
// status line. Each reader takes the root of the tree it reads ("" for the system's own), so
// tests run on fixtures; Windows goes through the Win32Api table.
#pragma once

#include "PortInfo.h"
#include "SerialLine.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <vector>

struct Diagnosis
{
    QString details; // several lines, for the box's details part
    QString brief;   // one line, for the status line

    bool found() const { return !details.isEmpty(); }
};

// The ports that are there instead of a missing one: unplugged, or its driver missing; or a
// device path (a name with a slash) that names no file.
Diagnosis diagnoseMissing(const QString& name, const std::optional<QStringList>& ports);
// Windows: the port is held (ERROR_ACCESS_DENIED), and nothing says by whom.
Diagnosis diagnoseHeldOnWindows(const QString& name);

// Linux. The identity of the person asking: the user ID and the groups this session has.
struct Session
{
    unsigned uid = 0;
    std::vector<unsigned> groups; // the process's group and its supplementary groups
};
Session currentSession();

// A device as the person names it: its path below /dev ("ttyUSB0", "pts/3"), else the path.
QString shownName(const QString& device);

// The device file's group and rights, whether the user is listed in that group in the group
// database (root/etc/group, root/etc/passwd), and whether this session has it already.
Diagnosis diagnoseNoRights(const QString& root, const QString& device, const Session& session);
// The program holding the port (name as the person knows it): from its lock file (LCK..NAME, as
// Qt SerialPort and the UUCP tools write it) or from the open files under root/proc;
// ModemManager and brltty by name.
Diagnosis diagnoseHeld(const QString& root, const QString& name, const QString& device);
// A path that opened but is no serial port: what it is instead (a folder, a plain file, a pipe,
// a device of another kind, as root/sys/dev/char tells); nothing for a terminal or a path that
// cannot be looked at.
Diagnosis diagnoseNotSerial(const QString& root, const QString& device);
// An adapter that went away this soon after it came: brltty's udev rules (under root) that
// claim its vendor:product, and how to stop that.
Diagnosis diagnoseVanished(const QString& root, const PortInfo& port,
                           std::chrono::milliseconds lived);

// How soon after it came an adapter's going counts as taken away rather than pulled out.
constexpr std::chrono::seconds VanishedWithin{5};
