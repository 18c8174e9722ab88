// The file-safety helper against what a person's folders may hold: plain files, folders,
// devices, FIFOs, sockets, links planted by another user, and a file the user may not give back
// to its owner.
#include "FileSafety.h"
#include "QtPrint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <future>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

const QByteArray Old = "old contents\n";
const QByteArray New = "new contents\n";

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

#ifndef Q_OS_WIN
constexpr uid_t Nobody = 65534;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

struct stat statOf(const QString& path)
{
    struct stat info
    {};
    EXPECT_EQ(::lstat(native(path).constData(), &info), 0) << path.toStdString();
    return info;
}

// Runs step on a thread of its own; a step still stuck in an open after the deadline is
// released by unblock (the FIFO's other end) and counts as a failure.
template <typename T>
T withoutBlocking(const std::function<T()>& step, const std::function<void()>& unblock)
{
    auto done = std::async(std::launch::async, step);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        ADD_FAILURE() << "blocked";
        unblock();
    }
    return done.get();
}

// Opens the FIFO's other end so that an open blocked on it returns.
std::function<void()> releaseFifo(const QString& fifo)
{
    return [fifo] {
        const int fd = ::open(native(fifo).constData(), O_RDWR | O_NONBLOCK);
        if (fd >= 0) {
            ::usleep(100000);
            ::close(fd);
        }
    };
}

class Special : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        fifo = dir.filePath("ff");
        ASSERT_EQ(::mkfifo(native(fifo).constData(), 0644), 0);
        socket = dir.filePath("so");
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", native(socket).constData());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        device = dir.filePath("nulldev"); // the device of /dev/null, made where root may
        if (::mknod(native(device).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
            ASSERT_TRUE(QFile::link("/dev/null", device));
        }
        ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    }

    QTemporaryDir dir;
    QString fifo, socket, device;
};

TEST_F(Special, NothingButAPlainFileIsReplacedReadOrAppendedAndNothingBlocks)
{
    struct Case
    {
        QString path;
        QString refusal;
        mode_t type;
    };
    const Case cases[] = {
        {fifo, fifo + " — именованный канал, а не обычный файл", S_IFIFO},
        {socket, socket + " — сокет, а не обычный файл", S_IFSOCK},
        {device, device + " — устройство, а не обычный файл", 0},
        {dir.filePath("folder"), dir.filePath("folder") + " — это папка", S_IFDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(replaceRefusal(c.path), c.refusal);
        const SavedFile saved =
            withoutBlocking<SavedFile>([&] { return saveFile(c.path, New); }, releaseFifo(c.path));
        EXPECT_FALSE(saved.done);
        EXPECT_EQ(saved.why, c.refusal);
        const PlainRead read = withoutBlocking<PlainRead>(
            [&] { return readPlainFile(c.path, 1024); }, releaseFifo(c.path));
        EXPECT_EQ(read.fault, PlainRead::Fault::NotPlain);
        EXPECT_EQ(read.why, c.refusal);
        QFile log(c.path);
        QString why;
        EXPECT_FALSE(withoutBlocking<bool>([&] { return openPlainForAppend(log, why); },
                                           releaseFifo(c.path)));
        EXPECT_EQ(why, c.refusal);
        if (c.type != 0) {
            EXPECT_EQ(statOf(c.path).st_mode & S_IFMT, c.type);
        }
    }
    EXPECT_TRUE(S_ISCHR(statOf(device).st_mode) || S_ISLNK(statOf(device).st_mode));
    EXPECT_EQ(entriesOf(dir.path()), (QStringList{"ff", "folder", "nulldev", "so"}));
}

TEST(SaveFile, ReplacesWholeKeepingPermissionsOwnerAndGroup)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.rctable");
    SavedFile saved = saveFile(path, Old); // a new file
    ASSERT_TRUE(saved.done) << saved.why.toStdString();
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(statOf(path).st_mode & 0777, 0666 & ~mask);

    ASSERT_EQ(::chmod(native(path).constData(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(native(path).constData(), Nobody, Nobody), 0);
    }
    const ino_t oldNode = statOf(path).st_ino;
    saved = saveFile(path, New);
    ASSERT_TRUE(saved.done) << saved.why.toStdString();
    EXPECT_EQ(saved.ownership, QString());
    EXPECT_EQ(contentsOf(path), New);
    const struct stat now = statOf(path);
    EXPECT_NE(now.st_ino, oldNode); // replaced, not written over
    EXPECT_EQ(now.st_mode & 0777, 0640u);
    if (root) {
        EXPECT_EQ(now.st_uid, Nobody);
        EXPECT_EQ(now.st_gid, Nobody);
    }
    EXPECT_EQ(entriesOf(dir.path()), QStringList{"t.rctable"});
}

// A file of another user in a folder this user may write: the save goes through, with the
// user's own owner and group, and says so.
TEST(SaveFile, SaysWhenTheOwnerCouldNotBeKept)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make another user's file";
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(native(dir.path()).constData(), 0777), 0);
    const QString path = dir.filePath("t.rctable");
    writeFile(path, Old);
    ASSERT_EQ(::chmod(native(path).constData(), 0644), 0);
    ASSERT_EQ(::chown(native(path).constData(), 4321, 4321), 0);
    // As nobody, in a child: the test process keeps its rights.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(3);
        const SavedFile saved = saveFile(path, New);
        const QByteArray said = saved.ownership.toUtf8();
        [[maybe_unused]] const ssize_t n = ::write(pipe[1], said.constData(), said.size());
        ::_exit(saved.done ? 0 : 1);
    }
    ::close(pipe[1]);
    QByteArray said(4096, '\0');
    const ssize_t n = ::read(pipe[0], said.data(), said.size());
    ::close(pipe[0]);
    said.truncate(int(std::max<ssize_t>(0, n)));
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(contentsOf(path), New);
    EXPECT_EQ(statOf(path).st_uid, Nobody);
    EXPECT_EQ(statOf(path).st_mode & 0777, 0644u);
    EXPECT_EQ(QString::fromUtf8(said), QString("владелец и группа файла теперь nobody:nogroup, "
                                               "были 4321:4321"));
}

TEST(SaveFile, FollowsALinkOnlyWhereTheKernelsProtectedSymlinksRuleWould)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to plant another user's link";
    QTemporaryDir dir;
    const QString precious = dir.filePath("precious");
    const QString shared = dir.filePath("shared"); // as /tmp: sticky, writable by all
    const QString plain = dir.filePath("plain");
    ASSERT_TRUE(QDir(dir.path()).mkdir("shared"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("plain"));
    ASSERT_EQ(::chmod(native(shared).constData(), 01777), 0);
    struct Case
    {
        const char* what;
        QString link;
        uid_t linkOwner;
        uid_t folderOwner;
        bool followed;
    };
    const uid_t me = ::geteuid();
    const Case cases[] = {
        {"another user's link in a shared folder", shared + "/t.rctable", Nobody, me, false},
        {"the user's own link there", shared + "/mine.rctable", me, me, true},
        {"the folder owner's link", shared + "/owners.rctable", Nobody, Nobody, true},
        {"another user's link in a plain folder", plain + "/t.rctable", Nobody, me, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(precious, Old);
        const QString folder = QFileInfo(c.link).absolutePath();
        ASSERT_EQ(::chown(native(folder).constData(), c.folderOwner, c.folderOwner), 0);
        ASSERT_TRUE(QFile::link(precious, c.link));
        ASSERT_EQ(::lchown(native(c.link).constData(), c.linkOwner, c.linkOwner), 0);
        EXPECT_EQ(replaceRefusal(c.link).isEmpty(), c.followed);
        const SavedFile saved = saveFile(c.link, New);
        EXPECT_EQ(saved.done, c.followed) << saved.why.toStdString();
        EXPECT_EQ(contentsOf(precious), c.followed ? New : Old);
        EXPECT_TRUE(S_ISLNK(statOf(c.link).st_mode)); // the link stays a link
        if (!c.followed) {
            EXPECT_EQ(saved.why,
                      c.link + " — ссылка другого пользователя в общей папке, а не обычный файл");
            QFile log(c.link);
            QString why;
            EXPECT_FALSE(openPlainForAppend(log, why));
            EXPECT_EQ(why, saved.why);
        }
        ASSERT_EQ(::chown(native(folder).constData(), me, me), 0);
    }
}

TEST(SameFile, BySameNodeOrSamePath)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.csv");
    writeFile(a, Old);
    writeFile(dir.filePath("b.csv"), Old);
    ASSERT_TRUE(QFile::link(a, dir.filePath("link")));
    ASSERT_EQ(::link(native(a).constData(), native(dir.filePath("hard")).constData()), 0);
    EXPECT_TRUE(sameFile(a, dir.filePath("link")));
    EXPECT_TRUE(sameFile(a, dir.filePath("hard")));
    EXPECT_TRUE(sameFile(a, dir.path() + "/./a.csv"));
    EXPECT_TRUE(sameFile(dir.filePath("new.csv"), dir.path() + "/x/../new.csv")); // not there yet
    EXPECT_FALSE(sameFile(a, dir.filePath("b.csv")));
    EXPECT_FALSE(sameFile(a, dir.filePath("new.csv")));
}
#endif

TEST(PlainFiles, ReadAndAppendAPlainFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.rctable");
    writeFile(path, Old);
    PlainRead read = readPlainFile(path, 5);
    EXPECT_TRUE(read.done());
    EXPECT_EQ(read.bytes, Old.left(5));
    read = readPlainFile(dir.filePath("missing"), 5);
    EXPECT_EQ(read.fault, PlainRead::Fault::Open);

    QFile log(path);
    QString why;
    ASSERT_TRUE(openPlainForAppend(log, why)) << why.toStdString();
    log.write(New);
    log.close();
    EXPECT_EQ(contentsOf(path), Old + New);
    QFile fresh(dir.filePath("fresh.csv"));
    ASSERT_TRUE(openPlainForAppend(fresh, why)) << why.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("fresh.csv")));
}

#ifdef Q_OS_WIN
// Windows' devices answer to their names in every folder.
TEST(PlainFiles, ADeviceNameIsRefused)
{
    QTemporaryDir dir;
    const QString nul = dir.filePath("NUL");
    EXPECT_EQ(replaceRefusal(nul),
              QDir::toNativeSeparators(nul) + " — устройство, а не обычный файл");
    const SavedFile saved = saveFile(nul, New);
    EXPECT_FALSE(saved.done);
    EXPECT_EQ(readPlainFile(nul, 10).fault, PlainRead::Fault::NotPlain);
    QFile log(nul);
    QString why;
    EXPECT_FALSE(openPlainForAppend(log, why));
    EXPECT_EQ(entriesOf(dir.path()), QStringList());
    EXPECT_EQ(replaceRefusal(dir.path()), QDir::toNativeSeparators(dir.path()) + " — это папка");
}
#endif

} // namespace
