/*
 * Works out where Qt SerialPort would put a device's lock file and whether what stands at that
 * path is something other than a plain file. The result of qtLockFile is meant to go straight into
 * lockFilePlanted.
 */
#include "LockFile.h"

#include <QFileInfo>
#include <QStandardPaths>

QString qtLockName(const QString& location)
{
    // "/dev/ttyUSB0" becomes "ttyUSB0"; a path outside /dev keeps its leading slash, which the
    // next line turns into "_" ("/tmp/x" gives "LCK.._tmp_x").
    QString name = location.startsWith(QLatin1String("/dev/")) ? location.mid(5) : location;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name.prepend(QLatin1String("LCK.."));
}

QString qtLockFile(const QString& root, const QString& location)
{
    const QString name = QLatin1Char('/') + qtLockName(location);
    const QString folders[] = {
        QStringLiteral("/var/lock"),
        QStringLiteral("/etc/locks"),
        QStringLiteral("/var/spool/locks"),
        QStringLiteral("/var/spool/uucp"),
        QStandardPaths::writableLocation(QStandardPaths::TempLocation),
    };
    for (const QString& folder : folders) {
        const QFileInfo info(root + folder);
        // A folder that already holds the lock file is chosen even if it cannot be written, so an
        // existing lock is found.
        if (info.isReadable() && (QFileInfo::exists(root + folder + name) || info.isWritable()))
            return folder + name;
    }
    // Empty when no folder qualifies; lockFilePlanted then answers false.
    return {};
}

bool lockFilePlanted(const QString& root, const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(root + path);
    // The link is checked first because exists() and isFile() follow it.
    return info.isSymLink() || (info.exists() && !info.isFile());
}
