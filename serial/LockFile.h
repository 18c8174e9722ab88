// Where Qt SerialPort keeps a port's lock file on Linux, so that it can be looked at before Qt
// opens it.
#pragma once

#include <QString>

// The name of the lock file Qt takes for the device at location: "LCK.." and the path without
// /dev/, each "/" as "_" (LCK..pts_1 for /dev/pts/1).
QString qtLockName(const QString& location);

// The lock file Qt takes for the device at location (a path such as /dev/ttyUSB0): "LCK.." and
// the path without /dev/, each "/" as "_", in the first of Qt's lock folders (/var/lock,
// /etc/locks, /var/spool/locks, /var/spool/uucp, then the temporary folder) that can be read
// and either holds that file already or can be written. root is the tree's root ("" for the
// system's own); the path returned is within it.
QString qtLockFile(const QString& root, const QString& location);

// True when path (within root) is there but is no plain file: a FIFO, a device, a folder or a
// link, none of which Qt makes as a lock file; reading one could hang. Nothing is opened.
bool lockFilePlanted(const QString& root, const QString& path);
