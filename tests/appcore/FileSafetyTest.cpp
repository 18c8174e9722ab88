// The file-safety helper against what a person's folders may hold: plain files, folders,
// devices, FIFOs, sockets, terminals, links planted or flipped by another user, write-protected
// files, names that are no UTF-8, a file the user may not give back to its owner, and other
// programs saving new files under one name at the same time.
#include "FileSafety.h"
#include "QtPrint.h"

#include "ShownText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <atomic>
#include <functional>
#include <future>
#include <thread>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/inotify.h>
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

// An open of a serial port raises DTR and RTS, which resets many boards, and a FIFO's reader sees
// its end once a writer has come and gone: a FIFO, a device or a terminal is refused by every
// reader and writer without being opened at all (the kernel tells each open to inotify).
TEST_F(Special, NoFifoDeviceOrTerminalIsOpenedToBeRefused)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const QString terminal = QString::fromLocal8Bit(::ptsname(master));
    QStringList watched{fifo, terminal};
    if (S_ISCHR(statOf(device).st_mode))
        watched << device; // a node of its own (as root), opened by no other program
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    for (const QString& path : watched)
        ASSERT_GE(::inotify_add_watch(watch, native(path).constData(), IN_OPEN), 0)
            << path.toStdString();
    // A reader waits on the FIFO, so that an open for writing would not even fail.
    const int reader = ::open(native(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    char events[4096];
    while (::read(watch, events, sizeof events) > 0) {
    } // the reader's own open
    for (const QString& path : watched) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(replaceRefusal(path).isEmpty());
        EXPECT_FALSE(saveRefusal(path).isEmpty());
        EXPECT_FALSE(saveFile(path, New).done);
        EXPECT_EQ(readPlainFile(path, 10).fault, PlainRead::Fault::NotPlain);
        QFile log(path);
        QString why;
        EXPECT_FALSE(openPlainForAppend(log, why));
        EXPECT_EQ(::read(watch, events, sizeof events), -1) << "opened";
    }
    ::close(reader);
    ::close(watch);
    ::close(master);
}

// Runs step as user in a child process (the test process keeps its rights); true when the child
// ends with status 0, which step gives when all its checks hold.
bool asUser(uid_t user, const std::function<bool()>& step)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(user) != 0 || ::setuid(user) != 0)
            ::_exit(3);
        ::_exit(step() ? 0 : 1);
    }
    int status = -1;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Someone made the file read-only on purpose: no save, probe or append replaces or touches it,
// for root too, and the refusal names the file, not its folder. A file that only another user
// may write is refused the same way.
TEST(SaveFile, AWriteProtectedFileIsKeptByEverySaveAndAppend)
{
    const bool root = ::geteuid() == 0;
    const uid_t me = ::geteuid();
    struct Case
    {
        const char* what;
        mode_t mode;
        uid_t owner; // of the file and its folder
        uid_t user;  // who saves
    };
    const Case cases[] = {
        {"the user's own file, read-only for all", 0444, me, me},
        {"read-only, but executable", 0555, me, me},
        {"read-only in nobody's own folder, saved by nobody", 0444, Nobody, Nobody},
        {"only root may write it, saved by nobody", 0644, 0, Nobody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.user != me || c.owner != me) && !root)
            continue; // needs root to be another user
        QTemporaryDir dir;
        ASSERT_EQ(::chmod(native(dir.path()).constData(), 0777), 0);
        ASSERT_EQ(::chown(native(dir.path()).constData(), c.owner, c.owner), 0);
        const QString path = dir.filePath("golden.rctable");
        writeFile(path, Old);
        ASSERT_EQ(::chmod(native(path).constData(), c.mode), 0);
        ASSERT_EQ(::chown(native(path).constData(), c.owner, c.owner), 0);
        const ino_t node = statOf(path).st_ino;
        const QString refusal = path + " защищён от записи";
        const auto step = [&] {
            QFile log(path);
            QString why;
            const bool appended = openPlainForAppend(log, why);
            const SavedFile saved = saveFile(path, New);
            return replaceRefusal(path) == refusal && saveRefusal(path) == refusal && !saved.done &&
                   saved.why == refusal && !appended && why == refusal;
        };
        EXPECT_TRUE(c.user == me ? step() : asUser(c.user, step));
        EXPECT_EQ(contentsOf(path), Old);
        EXPECT_EQ(statOf(path).st_mode & 0777, c.mode);
        EXPECT_EQ(statOf(path).st_ino, node);
        EXPECT_EQ(entriesOf(dir.path()), QStringList{"golden.rctable"});
    }
}

// With protected_symlinks off (containers, some hosts) the kernel follows any link: another user
// flips a name in a shared folder between a file of theirs and a link to the saver's own file,
// and no append or read ever reaches that file through the link.
TEST(PlainFiles, ALinkFlippedInWhileTheNameIsOpenedIsNeverFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to be the other user";
    QTemporaryDir dir;
    const QString precious = dir.filePath("precious");
    writeFile(precious, Old);
    ASSERT_EQ(::chmod(native(precious).constData(), 0600), 0);
    const QString shared = dir.filePath("shared");
    ASSERT_TRUE(QDir(dir.path()).mkdir("shared"));
    ASSERT_EQ(::chmod(native(shared).constData(), 01777), 0);
    const QByteArray name = native(shared + "/trace.txt");
    const QByteArray link = native(shared + "/.link");
    const QByteArray plain = native(shared + "/.plain");
    const QByteArray target = native(precious);
    const pid_t flipper = ::fork();
    if (flipper == 0) {
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(3);
        for (;;) {
            if (::symlink(target.constData(), link.constData()) == 0)
                ::rename(link.constData(), name.constData());
            const int fd = ::open(plain.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (fd >= 0)
                ::close(fd);
            ::rename(plain.constData(), name.constData());
        }
    }
    ASSERT_GT(flipper, 0);
    for (int run = 0; run < 300; ++run) {
        QFile log(QFile::decodeName(name));
        QString why;
        if (openPlainForAppend(log, why)) {
            log.write("trace line\n");
        }
        readPlainFile(QFile::decodeName(name), 64);
    }
    ::kill(flipper, SIGKILL);
    ::waitpid(flipper, nullptr, 0);
    EXPECT_EQ(contentsOf(precious), Old);
}

TEST(FileNames, BytesThatAreNoUtf8OpenAsTheyAreAndShowAsEscapes)
{
    struct Case
    {
        QByteArray bytes;
        QString shown;
    };
    const Case cases[] = {
        {"t\xFF\xFE.rctable", "t\\xFF\\xFE.rctable"},
        {"\xD2\xE0\xE1\xEB\xE8\xF6\xE0.rctable", // CP1251
         "\\xD2\\xE0\\xE1\\xEB\\xE8\\xF6\\xE0.rctable"},
        {"Таблица.rctable", "Таблица.rctable"},
        {"\xC0\xAF.rctable", "\\xC0\\xAF.rctable"},          // an overlong '/'
        {"\xED\xA0\x80.rctable", "\\xED\\xA0\\x80.rctable"}, // a surrogate's bytes
        {"cut\xD0", "cut\\xD0"},
        {"\xF0\x9F\x98\x80.rctable", "\xF0\x9F\x98\x80.rctable"}, // beyond 16 bits
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        const QString name = fileNameFromBytes(c.bytes);
        EXPECT_EQ(fileNameBytes(name), c.bytes);
        EXPECT_EQ(shownText(name), c.shown);
        EXPECT_EQ(shownFileName(name), c.shown);
        const QString path = dir.path() + '/' + name;
        const QByteArray onDisk = native(dir.path()) + '/' + c.bytes;
        const int fd = ::open(onDisk.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, Old.constData(), Old.size()), Old.size());
        ::close(fd);
        EXPECT_EQ(readPlainFile(path, 100).bytes, Old);
        ASSERT_TRUE(saveFile(path, New).done);
        EXPECT_EQ(readPlainFile(path, 100).bytes, New);
        EXPECT_TRUE(sameFile(path, path));
        ASSERT_EQ(::unlink(onDisk.constData()), 0) << "saved under another name";
    }
    // Controls stay text in JSON and the log, and are escaped on a line.
    EXPECT_EQ(shownFileName(fileNameFromBytes("a\x1B[2J\xFF")), QString("a\x1B[2J\\xFF"));
    EXPECT_EQ(shownText(fileNameFromBytes("a\x1B[2J\xFF")), QString("a\\x1B[2J\\xFF"));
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
    ASSERT_EQ(::chmod(native(path).constData(), 0666), 0); // nobody may write it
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
    EXPECT_EQ(statOf(path).st_mode & 0777, 0666u);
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

// Each child saves this many files under the one name.
constexpr int ClaimRounds = 25;

// One of the programs of the test below, started by it: RC_CLAIM_FOLDER names the folder.
TEST(SaveNewFile, ClaimedByAChildProcess)
{
    const QString folder = qEnvironmentVariable("RC_CLAIM_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "started by TwoProcessesSavingUnderOneNameEachKeepTheirOwn";
    const QString who = qEnvironmentVariable("RC_CLAIM_WHO");
    for (int round = 0; round < ClaimRounds; ++round) {
        const SavedFile saved = saveNewFile(folder + "/unit.rctable",
                                            QStringLiteral("%1 %2\n").arg(who).arg(round).toUtf8());
        ASSERT_TRUE(saved.done) << saved.why.toStdString();
        EXPECT_EQ(QFileInfo(saved.path).absolutePath(), QFileInfo(folder).absoluteFilePath());
    }
}

// Two benches back up into one network folder, each unit named by the second it came in: two
// programs saving under one name at once each keep every file of theirs, under the name or the
// next free number, and neither replaces the other's; also where the folder takes no hard links
// (CIFS, some NFS), stood in for on Linux by a link() that says EPERM.
TEST(SaveNewFile, TwoProcessesSavingUnderOneNameEachKeepTheirOwn)
{
    const QString self = QString::fromStdString(::testing::internal::GetArgvs().front());
    QStringList preloads{QString()};
#ifdef RC_NO_HARD_LINKS
    preloads << QStringLiteral(RC_NO_HARD_LINKS);
#endif
    for (const QString& preload : preloads) {
        SCOPED_TRACE(preload.isEmpty() ? "hard links" : "no hard links");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QProcess children[2];
        for (int who = 0; who < 2; ++who) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("RC_CLAIM_FOLDER", dir.path());
            env.insert("RC_CLAIM_WHO", QString::number(who));
            if (!preload.isEmpty()) {
                env.insert("LD_PRELOAD", preload);
                env.insert("ASAN_OPTIONS",
                           env.value("ASAN_OPTIONS") + QStringLiteral(":verify_asan_link_order=0"));
            }
            children[who].setProcessEnvironment(env);
            children[who].setProcessChannelMode(QProcess::ForwardedChannels);
            children[who].start(self, {"--gtest_filter=SaveNewFile.ClaimedByAChildProcess"});
        }
        for (QProcess& child : children) {
            ASSERT_TRUE(child.waitForFinished(120000));
            EXPECT_EQ(child.exitCode(), 0);
        }
        QStringList expected{"unit.rctable"};
        for (int n = 2; n <= 2 * ClaimRounds; ++n)
            expected << QStringLiteral("unit-%1.rctable").arg(n);
        expected.sort();
        EXPECT_EQ(entriesOf(dir.path()), expected);
        QSet<QByteArray> contents;
        for (const QString& name : entriesOf(dir.path()))
            contents.insert(contentsOf(dir.filePath(name)));
        EXPECT_EQ(contents.size(), 2 * ClaimRounds); // every file of both, none replaced
    }
}

#ifdef Q_OS_WIN
// Windows' devices answer to their names in every folder: the full path of such a name is the
// device's (\\.\COM1), refused before anything is opened.
TEST(PlainFiles, ADeviceNameIsRefusedBeforeAnyOpen)
{
    QTemporaryDir dir;
    for (const char* name : {"NUL", "nul", "COM1", "com9", "LPT1", "CON", "AUX"}) {
        SCOPED_TRACE(name);
        const QString device = dir.filePath(name);
        const QString refusal =
            QDir::toNativeSeparators(device) + " — устройство, а не обычный файл";
        EXPECT_EQ(replaceRefusal(device), refusal);
        EXPECT_EQ(saveRefusal(device), refusal);
        const SavedFile saved = saveFile(device, New);
        EXPECT_FALSE(saved.done);
        EXPECT_EQ(saved.why, refusal);
        const PlainRead read = readPlainFile(device, 10);
        EXPECT_EQ(read.fault, PlainRead::Fault::NotPlain);
        EXPECT_EQ(read.why, refusal);
        QFile log(device);
        QString why;
        EXPECT_FALSE(openPlainForAppend(log, why));
        EXPECT_EQ(why, refusal);
        EXPECT_FALSE(sameFile(device, dir.filePath("other")));
    }
    EXPECT_EQ(entriesOf(dir.path()), QStringList());
    EXPECT_EQ(replaceRefusal(dir.path()), QDir::toNativeSeparators(dir.path()) + " — это папка");
}

// Someone set the read-only attribute on purpose: no save, probe or append touches the file.
TEST(SaveFile, AReadOnlyFileIsKeptByEverySaveAndAppend)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("golden.rctable");
    writeFile(path, Old);
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    ASSERT_TRUE(SetFileAttributesW(native.c_str(), FILE_ATTRIBUTE_READONLY));
    const QString refusal = QDir::toNativeSeparators(path) + " защищён от записи";
    EXPECT_EQ(replaceRefusal(path), refusal);
    EXPECT_EQ(saveRefusal(path), refusal);
    const SavedFile saved = saveFile(path, New);
    EXPECT_FALSE(saved.done);
    EXPECT_EQ(saved.why, refusal);
    QFile log(path);
    QString why;
    EXPECT_FALSE(openPlainForAppend(log, why));
    EXPECT_EQ(why, refusal);
    EXPECT_EQ(contentsOf(path), Old);
    EXPECT_EQ(entriesOf(dir.path()), QStringList{"golden.rctable"});
    EXPECT_EQ(readPlainFile(path, 100).bytes, Old); // reading is still allowed
    SetFileAttributesW(native.c_str(), FILE_ATTRIBUTE_NORMAL);
}
#endif

} // namespace
