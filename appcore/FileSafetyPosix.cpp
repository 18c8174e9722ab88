// The file-safety helper on POSIX: each path is looked at (lstat, its links followed one by one)
// before anything is opened, then opened without blocking and checked to be the same node; a
// save writes a temporary file beside the target, syncs it and renames it over, keeping the old
// file's mode, owner and group.
#include "FileSafety.h"

#include "ShownText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Links followed in a row before the path counts as a loop, as the kernel counts them.
constexpr int LinkHops = 40;
// Looks taken again when what is at a name changes while it is looked at.
constexpr int LookTries = 3;

QByteArray native(const QString& path)
{
    return fileNameBytes(path);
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

// A file descriptor, closed with its owner.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    bool valid() const { return m_fd >= 0; }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

struct Resolved
{
    QString path;    // the last link's target, or the path itself
    QString refusal; // a link that may not be followed, or a loop
    bool exists = false;
    struct stat info
    {}; // what the path's lstat found, when it exists
};

// Follows the links of the path's last part the way the kernel's protected_symlinks rule lets
// them be followed, whether or not the system has the rule switched on: the files are opened at
// the target found, never through a link. Links among the folders above are the kernel's.
Resolved followLinks(const QString& path)
{
    QString current = path;
    for (int hop = 0; hop < LinkHops; ++hop) {
        struct stat link
        {};
        if (::lstat(native(current).constData(), &link) != 0)
            return {current, {}, false, {}};
        if (!S_ISLNK(link.st_mode))
            return {current, {}, true, link};
        const QString folder = QFileInfo(current).absolutePath();
        struct stat dir
        {};
        if (::stat(native(folder).constData(), &dir) == 0 && (dir.st_mode & S_ISVTX) &&
            (dir.st_mode & S_IWOTH) && link.st_uid != ::geteuid() && link.st_uid != dir.st_uid)
            return {current, notPlainText(path, FileKind::OthersLink), true, link};
        QByteArray target(PATH_MAX, '\0');
        const ssize_t size = ::readlink(native(current).constData(), target.data(),
                                        static_cast<std::size_t>(target.size()));
        if (size < 0 || size >= target.size())
            return {current, {}, false, {}}; // gone meanwhile: the look that follows tells
        target.truncate(static_cast<int>(size));
        const QString next = fileNameFromBytes(target);
        current = QDir::isAbsolutePath(next) ? next : folder + QLatin1Char('/') + next;
    }
    return {current, systemWord(ELOOP), false, {}};
}

bool sameNode(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What is at a name, found without opening it for reading or writing: a plain file held by an
// O_PATH descriptor (which opens no device, FIFO or socket, and no link's target), nothing, or
// why the name may not be used.
struct Look
{
    QString path; // where the links lead
    Descriptor node{-1};
    struct stat info
    {};
    bool missing = false; // nothing there: a file may be made
    QString refusal;      // the whole refusal
    int error = 0;        // a look that failed otherwise: the system's error
};

Look lookAt(const QString& path)
{
    Look look;
    for (int attempt = 0; attempt < LookTries; ++attempt) {
        look = Look();
        const Resolved resolved = followLinks(path);
        look.path = resolved.path;
        if (!resolved.refusal.isEmpty()) {
            look.refusal = resolved.refusal;
            return look;
        }
        look.node =
            Descriptor(::open(native(resolved.path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!look.node.valid()) {
            look.missing = errno == ENOENT;
            look.error = look.missing ? 0 : errno;
            return look;
        }
        if (::fstat(look.node.get(), &look.info) != 0) {
            look.error = errno;
            return look;
        }
        // A link, or another file, put at the name since the links were followed: look again.
        if (!resolved.exists || S_ISLNK(look.info.st_mode) || !sameNode(look.info, resolved.info))
            continue;
        look.refusal = refusalOf(path, look.info.st_mode);
        return look;
    }
    look.node = Descriptor();
    look.refusal = notPlainText(path, FileKind::Changed);
    return look;
}

QByteArray procPath(const Descriptor& node)
{
    return "/proc/self/fd/" + QByteArray::number(node.get());
}

// Why a plain file that is there may not be written: its write bits all clear (someone made it
// read-only on purpose, which holds for root as well), or the user may not write it.
QString protectionOf(const QString& path, const Look& look)
{
    if ((look.info.st_mode & 0222) == 0)
        return writeProtectedText(path);
    if (::access(procPath(look.node).constData(), W_OK) != 0 && errno == EACCES)
        return writeProtectedText(path);
    return {};
}

// The plain file that look holds, opened with flags through its descriptor, so that it is the
// very file looked at; -1 with errno set, or with why set when it has changed.
int reopen(const QString& path, const Look& look, int flags, QString& why)
{
    Descriptor fd(::open(procPath(look.node).constData(), flags | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid())
        return -1;
    struct stat info
    {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || !sameNode(info, look.info)) {
        why = notPlainText(path, FileKind::Changed);
        return -1;
    }
    return fd.release();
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

// Names tried for a new file: NAME, NAME-2 and so on up to this.
constexpr int NameTries = 10000;

QString folderFailure(const QString& folder, int error)
{
    // The two faults a person makes in naming the folder, in the program's own words.
    const QFileInfo info(folder);
    const QString why = error == ENOENT && !info.exists()
                            ? QCoreApplication::translate("SystemWords", "такой папки нет")
                        : error == ENOTDIR && info.exists() && !info.isDir()
                            ? QCoreApplication::translate("SystemWords", "это не папка")
                            : systemWord(error);
    return QCoreApplication::translate("TableFiles", "не удалось создать файл в папке %1 (%2)")
        .arg(shownText(QDir::toNativeSeparators(folder)), why);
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

// Puts a written file on disk, when its writing went well (why empty), and closes it; why, or
// why the end failed.
QString closeWritten(int fd, QString why)
{
    if (why.isEmpty() && ::fsync(fd) != 0)
        why = writeFailure(errno);
    if (::close(fd) != 0 && why.isEmpty())
        why = writeFailure(errno);
    return why;
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd); // the rename on disk; a folder that cannot be synced still holds the file
    ::close(fd);
}

} // namespace

QString replaceRefusal(const QString& path)
{
    const Look look = lookAt(path);
    if (!look.refusal.isEmpty())
        return look.refusal;
    return look.node.valid() ? protectionOf(path, look) : QString();
}

QString saveRefusal(const QString& path)
{
    if (const QString refusal = replaceRefusal(path); !refusal.isEmpty())
        return refusal;
    const QString target = QFileInfo(followLinks(path).path).absoluteFilePath();
    QString temporary;
    const int fd = makeTemporary(target, 0600, temporary);
    if (fd < 0)
        return folderFailure(QFileInfo(target).absolutePath(), errno);
    ::close(fd);
    ::unlink(native(temporary).constData());
    return {};
}

SavedFile saveFile(const QString& path, const QByteArray& bytes)
{
    const Look look = lookAt(path);
    if (!look.refusal.isEmpty())
        return failedSave(look.refusal);
    const bool hadOld = look.node.valid();
    if (hadOld) {
        if (const QString protection = protectionOf(path, look); !protection.isEmpty())
            return failedSave(protection);
    }
    const struct stat& old = look.info;

    // The target is never opened: a temporary beside it takes its place.
    const QString target = QFileInfo(look.path).absoluteFilePath();
    const QString folder = QFileInfo(target).absolutePath();
    QString temporary;
    // A new file gets what the umask leaves of rw for all; an old file's permissions follow.
    const int fd = makeTemporary(target, hadOld ? 0600 : 0666, temporary);
    if (fd < 0)
        return failedSave(folderFailure(folder, errno));
    SavedFile saved;
    QString why = writeAll(fd, bytes);
    if (why.isEmpty() && hadOld) {
        saved.ownership = keepOwnership(fd, old);
        if (::fchmod(fd, old.st_mode & 0777) != 0)
            why = writeFailure(errno);
    }
    why = closeWritten(fd, why);
    if (why.isEmpty() && ::rename(native(temporary).constData(), native(target).constData()) != 0)
        why = writeFailure(errno);
    if (!why.isEmpty()) {
        ::unlink(native(temporary).constData());
        return failedSave(why);
    }
    syncFolder(folder);
    saved.done = true;
    saved.path = path;
    return saved;
}

SavedFile saveNewFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo named(path);
    const QString folder = named.absolutePath();
    QString temporary;
    const int fd = makeTemporary(named.absoluteFilePath(), 0666, temporary);
    if (fd < 0)
        return failedSave(folderFailure(folder, errno));
    QString why = closeWritten(fd, writeAll(fd, bytes));
    // The whole file gets its name by a hard link, which fails on a name that is taken, on
    // whatever machine took it. Where the file system has no hard links (CIFS, some NFS), the
    // name is claimed by an exclusive create first and the file renamed over the claim.
    bool claimFirst = false;
    bool renamed = false;
    QString written;
    for (int n = 1; why.isEmpty() && written.isEmpty() && n <= NameTries; ++n) {
        const QString candidate = numberedFileName(named, n);
        if (!claimFirst) {
            if (::link(native(temporary).constData(), native(candidate).constData()) == 0) {
                written = candidate;
                break;
            }
            if (errno == EEXIST)
                continue;
            if (errno != EPERM && errno != EOPNOTSUPP && errno != EINVAL && errno != ENOSYS) {
                why = writeFailure(errno);
                break;
            }
            claimFirst = true;
        }
        const int claim = ::open(native(candidate).constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (claim < 0 && errno == EEXIST)
            continue;
        if (claim < 0) {
            why = writeFailure(errno);
            break;
        }
        ::close(claim);
        if (::rename(native(temporary).constData(), native(candidate).constData()) != 0) {
            why = writeFailure(errno);
            ::unlink(native(candidate).constData());
            break;
        }
        written = candidate;
        renamed = true;
    }
    if (!renamed)
        ::unlink(native(temporary).constData()); // the link's other name, or what failed
    if (why.isEmpty() && written.isEmpty())
        why = writeFailure(EEXIST);
    if (!why.isEmpty())
        return failedSave(why);
    syncFolder(folder);
    SavedFile saved;
    saved.done = true;
    saved.path = written;
    return saved;
}

PlainRead readPlainFile(const QString& path, qint64 limit)
{
    PlainRead result;
    const Look look = lookAt(path);
    if (!look.refusal.isEmpty()) {
        result.fault = PlainRead::Fault::NotPlain;
        result.why = look.refusal;
        return result;
    }
    const int fd = look.node.valid() ? reopen(path, look, O_RDONLY, result.why) : -1;
    if (fd < 0) {
        result.fault = result.why.isEmpty() ? PlainRead::Fault::Open : PlainRead::Fault::NotPlain;
        if (result.why.isEmpty())
            result.why = systemWord(look.missing ? ENOENT : look.error ? look.error : errno);
        return result;
    }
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
    const QString path = file.fileName();
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < LookTries; ++attempt) {
        const Look look = lookAt(path);
        why = look.refusal;
        if (why.isEmpty() && look.node.valid())
            why = protectionOf(path, look);
        if (!why.isEmpty())
            return false;
        if (look.node.valid()) {
            fd = reopen(path, look, O_WRONLY | O_APPEND, why);
            if (fd < 0 && why.isEmpty())
                why = systemWord(errno);
            if (fd < 0)
                return false;
        } else if (look.missing) {
            // Made new, never through a link or over a file put there meanwhile.
            fd = ::open(native(look.path).constData(),
                        O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                        0666);
            if (fd < 0 && errno != EEXIST) {
                why = systemWord(errno);
                return false;
            }
        } else {
            why = systemWord(look.error);
            return false;
        }
    }
    if (fd < 0) {
        why = notPlainText(path, FileKind::Changed);
        return false;
    }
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
