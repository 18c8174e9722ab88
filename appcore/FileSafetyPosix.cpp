#include "FileSafety.h"

#include "ShownText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Links followed in a row before the path counts as a loop, as the kernel counts them.
constexpr int LinkHops = 40;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// The errors a person meets with files in the program's own words, in the interface language;
// the system's words (English where its own translations are not installed) for the rest.
QString systemWord(int error)
{
    switch (error) {
    case ENOENT:
        return QCoreApplication::translate("SystemWords", "такого файла или папки нет");
    case ENOTDIR:
        return QCoreApplication::translate("SystemWords", "часть пути — не папка");
    case EISDIR:
        return QCoreApplication::translate("SystemWords", "это папка");
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("SystemWords", "нет прав");
    case ENOSPC:
    case EDQUOT:
        return QCoreApplication::translate("SystemWords", "на диске нет места");
    case EROFS:
        return QCoreApplication::translate("SystemWords", "диск только для чтения");
    case ENAMETOOLONG:
        return QCoreApplication::translate("SystemWords", "слишком длинное имя");
    case ELOOP:
        return QCoreApplication::translate("SystemWords", "ссылки в пути идут по кругу");
    case EIO:
        return QCoreApplication::translate("SystemWords", "ошибка ввода-вывода");
    default:
        return qt_error_string(error);
    }
}

FileKind kindOf(mode_t mode)
{
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::Device;
    if (S_ISFIFO(mode))
        return FileKind::Fifo;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    return FileKind::Other;
}

// Why a file of this mode may not be opened as a plain file; empty when it may.
QString refusalOf(const QString& path, mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return folderText(path);
    return notPlainText(path, kindOf(mode));
}

struct Resolved
{
    QString path;    // the last link's target, or the path itself
    QString refusal; // a link that may not be followed, or a loop
};

// Follows the links of the path's last part the way the kernel's protected_symlinks rule lets
// them be followed. The save resolves them itself (it writes beside the target), so the kernel
// would never apply the rule to them; links among the folders above are the kernel's to follow.
Resolved followLinks(const QString& path)
{
    QString current = path;
    for (int hop = 0; hop < LinkHops; ++hop) {
        struct stat link
        {};
        if (::lstat(native(current).constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            return {current, {}};
        const QString folder = QFileInfo(current).absolutePath();
        struct stat dir
        {};
        if (::stat(native(folder).constData(), &dir) == 0 && (dir.st_mode & S_ISVTX) &&
            (dir.st_mode & S_IWOTH) && link.st_uid != ::geteuid() && link.st_uid != dir.st_uid)
            return {current, notPlainText(path, FileKind::OthersLink)};
        QByteArray target(PATH_MAX, '\0');
        const ssize_t size = ::readlink(native(current).constData(), target.data(),
                                        static_cast<std::size_t>(target.size()));
        if (size < 0 || size >= target.size())
            return {current, {}}; // gone meanwhile: the open that follows tells
        target.truncate(static_cast<int>(size));
        const QString next = QFile::decodeName(target);
        current = QDir::isAbsolutePath(next) ? next : folder + QLatin1Char('/') + next;
    }
    return {current, systemWord(ELOOP)};
}

QString userName(uid_t uid)
{
    const passwd* entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
}

QString groupName(gid_t gid)
{
    const group* entry = ::getgrgid(gid);
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(gid);
}

// A temporary file beside the target, made new (never an existing file or link).
int makeTemporary(const QString& target, mode_t mode, QString& temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target + QStringLiteral(".%1").arg(QRandomGenerator::global()->generate(), 8,
                                                       16, QLatin1Char('0'));
        const int fd = ::open(native(temporary).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

SavedFile failedSave(const QString& why)
{
    SavedFile result;
    result.why = why;
    return result;
}

QString writeFailure(int error)
{
    return QCoreApplication::translate("TableFiles", "не удалось записать файл (%1)")
        .arg(systemWord(error));
}

// Writes all of bytes; empty when done, else why not.
QString writeAll(int fd, const QByteArray& bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written,
                                  static_cast<std::size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            if (written > 0 || error == ENOSPC || error == EFBIG || error == EDQUOT)
                return QCoreApplication::translate(
                           "TableFiles", "записано только %1 байт из %2 (нет места на диске?)")
                    .arg(QString::number(written), QString::number(bytes.size()));
            return writeFailure(error);
        }
        written += n;
    }
    return {};
}

// Gives the new file the old one's owner and group, as far as the user may; what changed
// otherwise.
QString keepOwnership(int fd, const struct stat& old)
{
    struct stat now
    {};
    if (::fstat(fd, &now) != 0 || (now.st_uid == old.st_uid && now.st_gid == old.st_gid))
        return {};
    // Only root may give a file away; a member of the old group may still give it that group.
    [[maybe_unused]] const bool given = ::fchown(fd, old.st_uid, old.st_gid) == 0 ||
                                        ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
    if (::fstat(fd, &now) != 0 || (now.st_uid == old.st_uid && now.st_gid == old.st_gid))
        return {};
    return QCoreApplication::translate("FileSafety",
                                       "владелец и группа файла теперь %1:%2, были %3:%4")
        .arg(userName(now.st_uid), groupName(now.st_gid), userName(old.st_uid),
             groupName(old.st_gid));
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd); // the rename on disk; a folder that cannot be synced still holds the file
    ::close(fd);
}

// Opens path without blocking (a FIFO or a device cannot hold the open) and keeps it only when
// it is a plain file; -1 otherwise, with why and the fault set.
int openPlain(const QString& path, int flags, QString& why, PlainRead::Fault& fault)
{
    const int fd =
        ::open(native(path).constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    struct stat info
    {};
    if (fd < 0) {
        // A FIFO without a reader, a socket: refused by the open, and by what they are.
        const int error = errno;
        const bool special = ::stat(native(path).constData(), &info) == 0 && !S_ISREG(info.st_mode);
        why = special ? refusalOf(path, info.st_mode) : systemWord(error);
        fault = special ? PlainRead::Fault::NotPlain : PlainRead::Fault::Open;
        return -1;
    }
    const bool known = ::fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        why = known ? refusalOf(path, info.st_mode) : systemWord(errno);
        fault = known ? PlainRead::Fault::NotPlain : PlainRead::Fault::Open;
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

QString replaceRefusal(const QString& path)
{
    const Resolved resolved = followLinks(path);
    if (!resolved.refusal.isEmpty())
        return resolved.refusal;
    struct stat info
    {};
    if (::lstat(native(resolved.path).constData(), &info) != 0)
        return {}; // missing, or not to be looked at: the save tells
    return refusalOf(path, info.st_mode);
}

SavedFile saveFile(const QString& path, const QByteArray& bytes)
{
    const Resolved resolved = followLinks(path);
    if (!resolved.refusal.isEmpty())
        return failedSave(resolved.refusal);
    struct stat old
    {};
    const bool hadOld = ::lstat(native(resolved.path).constData(), &old) == 0;
    if (hadOld && !S_ISREG(old.st_mode))
        return failedSave(refusalOf(path, old.st_mode));

    const QString target = QFileInfo(resolved.path).absoluteFilePath();
    const QString folder = QFileInfo(target).absolutePath();
    QString temporary;
    // A new file gets what the umask leaves of rw for all; an old file's permissions follow.
    const int fd = makeTemporary(target, hadOld ? 0600 : 0666, temporary);
    if (fd < 0)
        return failedSave(
            QCoreApplication::translate("TableFiles", "не удалось создать файл в папке %1 (%2)")
                .arg(shownText(QDir::toNativeSeparators(folder)), systemWord(errno)));
    QString why = writeAll(fd, bytes);
    SavedFile saved;
    if (why.isEmpty() && hadOld) {
        saved.ownership = keepOwnership(fd, old);
        if (::fchmod(fd, old.st_mode & 0777) != 0)
            why = writeFailure(errno);
    }
    if (why.isEmpty() && ::fsync(fd) != 0)
        why = writeFailure(errno);
    if (::close(fd) != 0 && why.isEmpty())
        why = writeFailure(errno);
    if (why.isEmpty() && ::rename(native(temporary).constData(), native(target).constData()) != 0)
        why = writeFailure(errno);
    if (!why.isEmpty()) {
        ::unlink(native(temporary).constData());
        return failedSave(why);
    }
    syncFolder(folder);
    saved.done = true;
    return saved;
}

PlainRead readPlainFile(const QString& path, qint64 limit)
{
    PlainRead result;
    const int fd = openPlain(path, O_RDONLY, result.why, result.fault);
    if (fd < 0)
        return result;
    QByteArray bytes(static_cast<int>(limit), '\0');
    qint64 got = 0;
    while (got < limit) {
        const ssize_t n = ::read(fd, bytes.data() + got, static_cast<std::size_t>(limit - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.fault = PlainRead::Fault::Read;
            result.why = systemWord(errno);
            ::close(fd);
            return result;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    bytes.truncate(static_cast<int>(got));
    result.bytes = bytes;
    return result;
}

bool openPlainForAppend(QFile& file, QString& why)
{
    // The kernel follows the links itself here, but applies protected_symlinks only where the
    // system has it switched on.
    why = followLinks(file.fileName()).refusal;
    if (!why.isEmpty())
        return false;
    PlainRead::Fault fault = PlainRead::Fault::None;
    const int fd = openPlain(file.fileName(), O_WRONLY | O_APPEND | O_CREAT, why, fault);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        why = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

bool sameFile(const QString& a, const QString& b)
{
    if (QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
        QDir::cleanPath(QFileInfo(b).absoluteFilePath()))
        return true;
    struct stat first
    {};
    struct stat second
    {};
    return ::stat(native(a).constData(), &first) == 0 &&
           ::stat(native(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}
