// Why a port would not open, from fixtures of the system's data: the device file and the group
// database, lock files and open files of processes, brltty's udev rules; and the Windows texts.
#include "OpenDiagnosis.h"
#include "QtPrint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A root folder holding the files a diagnosis reads.
class Fixture
{
public:
    // Paths given to write and link are relative to this folder. Each diagnosis gets it as the
    // root it reads under, so "etc/group" here is what a diagnosis looks for as /etc/group.
    QString root() const { return m_dir.path(); }

    // Parent folders are made first. The mode is set by chmod after the file is closed, so it is
    // exactly the mode given and not reduced by the umask. If the open fails, the ASSERT returns
    // only from this helper, not from the calling test.
    void write(const QString& path, const QByteArray& content, mode_t mode = 0644)
    {
        const QString full = root() + '/' + path;
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        ::chmod(QFile::encodeName(full).constData(), mode);
    }

    // The target is stored exactly as given. A relative target such as "../../ttyUSB0" resolves
    // from the link's own folder inside the root, while an absolute one such as "/dev/null" points
    // outside it.
    void link(const QString& target, const QString& path)
    {
        const QString full = root() + '/' + path;
        QDir().mkpath(QFileInfo(full).path());
        QFile::link(target, full);
    }

private:
    // QTemporaryDir removes the folder and everything under it when the Fixture is destroyed, so
    // each test starts from an empty tree.
    QTemporaryDir m_dir;
};

// The device file's group is the test process's own group, named dialout in the fixture.
const unsigned Dialout = ::getgid();

// The three people are set up to cover three cases. alice is in dialout through the group's member
// list. carol is in it only through her primary group in passwd, which has the gid Dialout. dave
// is in it neither way, so he is the one who must be added.
void groupDatabase(Fixture& f)
{
    f.write("etc/group", "tty:x:5:\ndialout:x:" + QByteArray::number(Dialout) + ":alice,bob\n");
    f.write("etc/passwd", "alice:x:1000:1000::/home/alice:/bin/bash\n"
                          "carol:x:1001:" +
                              QByteArray::number(Dialout) +
                              "::/home/carol:/bin/bash\n"
                              "dave:x:1002:1002::/home/dave:/bin/bash\n");
}

// mode is the device file's permissions and uid is the session's user. sessionHasGroup adds
// Dialout to the session's groups. brief is empty when nothing short can be advised.
struct RightsCase
{
    const char* what;
    mode_t mode;
    unsigned uid;
    bool sessionHasGroup;
    QString details; // after the line naming the file's group
    QString brief;
};

// gtest prints a failing parameter with this, so the row shows by its what instead of as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const RightsCase& c)
{
    return os << c.what;
}

class NoRights : public ::testing::TestWithParam<RightsCase>
{};

// The device file is created by this process, so its group is the process's own gid. groupDatabase
// maps that gid to the name dialout, which is why the first line of details always names dialout.
TEST_P(NoRights, NamesTheGroupAndWhatToDo)
{
    const RightsCase& c = GetParam();
    Fixture f;
    groupDatabase(f);
    f.write("dev/ttyUSB0", "", c.mode);
    // The session's group list starts with only the uid-numbered group. Dialout is added only in
    // the case where the session already holds it.
    Session session{c.uid, {c.uid}};
    if (c.sessionHasGroup)
        session.groups.push_back(Dialout);
    const Diagnosis d = diagnoseNoRights(f.root(), "/dev/ttyUSB0", session);
    // The expected permission text for the only two modes used: 0660 reads -rw-rw---- and 0600
    // reads -rw-------.
    const QString rights = c.mode == 0660 ? "-rw-rw----" : "-rw-------";
    EXPECT_EQ(d.details,
              "Файл /dev/ttyUSB0 принадлежит группе dialout (права " + rights + ").\n" + c.details);
    EXPECT_EQ(d.brief, c.brief);
}

// Worked rows. uid 1000 (alice, listed) and uid 1001 (carol, by primary group) both get "log in
// again". uid 1002 (dave) gets the usermod command for his own name. A session that already has
// the group gets no brief. A 0600 file is reported as one that joining the group cannot open.
INSTANTIATE_TEST_SUITE_P(
    Membership, NoRights,
    ::testing::Values(
        RightsCase{"ListedNotYetInThisSession", 0660, 1000, false,
                   "Пользователь alice уже записан в группу dialout, но этот сеанс начат раньше "
                   "и её не получил: войдите в систему заново.",
                   "Нет прав на ttyUSB0 — войдите в систему заново"},
        RightsCase{"ListedByPrimaryGroup", 0660, 1001, false,
                   "Пользователь carol уже записан в группу dialout, но этот сеанс начат раньше "
                   "и её не получил: войдите в систему заново.",
                   "Нет прав на ttyUSB0 — войдите в систему заново"},
        RightsCase{"NotListed", 0660, 1002, false,
                   "Пользователь dave не входит в группу dialout. Добавьте его и войдите в систему "
                   "заново:\nsudo usermod -aG dialout dave",
                   "Нет прав на ttyUSB0 — sudo usermod -aG dialout dave"},
        RightsCase{"InTheGroupAndStillRefused", 0660, 1000, true,
                   "Этот сеанс уже в группе dialout, и всё же доступ запрещён.", ""},
        RightsCase{"GroupHasNoRights", 0600, 1002, false,
                   "Группе dialout чтение и запись этого файла не разрешены: вступление в неё не "
                   "поможет.",
                   "Нет прав на ttyUSB0 — файл закрыт и для группы dialout"}));

// With no dev/ttyUSB0 under the root there is no file group to name, so no diagnosis is found.
TEST(NoRightsWithout, TheDeviceFileFindsNothing)
{
    Fixture f;
    groupDatabase(f);
    EXPECT_FALSE(diagnoseNoRights(f.root(), "/dev/ttyUSB0", Session{1000, {1000}}).found());
}

// A process's command line, its arguments each ended by a NUL.
template <std::size_t N> QByteArray arguments(const char (&text)[N])
{
    // N counts the literal's closing NUL, so dropping one keeps the embedded ones. For example,
    // "a\0b\0" has N of 5 and yields the 4 bytes a, NUL, b, NUL.
    return QByteArray(text, N - 1);
}

// A lock file under the root: its path and what it holds.
struct LockFile
{
    // path is relative to the root, and a null path means no lock file is written.
    const char* path = nullptr;
    const char* content = "";
};

// A process under root/proc: its ID, its name, the files it has open (fd 0, 1, ...), what its
// exe link points to and its command line (none when null or empty).
struct Process
{
    // A pid of 0 means no proc folder is made for this row.
    int pid = 0;
    const char* name = "";
    QStringList open;
    const char* exe = nullptr;
    QByteArray cmdline = QByteArray();
};

// A symbolic link under the root: where it points and its path.
struct Link
{
    const char* target = nullptr;
    const char* path = nullptr;
};

// Rows that leave device and link out get /dev/ttyUSB0 and no extra symbolic link.
struct HeldCase
{
    const char* what;
    LockFile lock;
    Process process;
    QString details;
    QString brief;
    QString device = "/dev/ttyUSB0";
    Link link = {};
};

std::ostream& operator<<(std::ostream& os, const HeldCase& c)
{
    return os << c.what;
}

class Held : public ::testing::TestWithParam<HeldCase>
{};

// The test builds a proc-like tree from the row. comm holds the short name and a newline, fd/0,
// fd/1 and so on link to each open file in order, and exe and cmdline are written only when given.
TEST_P(Held, NamesTheHolderWhereItCanBeSeen)
{
    const HeldCase& c = GetParam();
    Fixture f;
    if (c.lock.path)
        f.write(c.lock.path, c.lock.content);
    if (c.process.pid) {
        const QString folder = QString("proc/%1/").arg(c.process.pid);
        f.write(folder + "comm", QByteArray(c.process.name) + '\n');
        for (int fd = 0; fd < c.process.open.size(); ++fd)
            f.link(c.process.open[fd], folder + "fd/" + QString::number(fd));
        if (c.process.exe)
            f.link(c.process.exe, folder + "exe");
        if (!c.process.cmdline.isEmpty())
            f.write(folder + "cmdline", c.process.cmdline);
    }
    if (c.link.path)
        f.link(c.link.target, c.link.path);
    f.write("proc/self-test/comm", "not a process\n"); // a folder of /proc that is no process
    // mid(5) drops "/dev/", so "/dev/pts/1" is passed as the name "pts/1" and "/dev/ttyUSB0" as
    // "ttyUSB0".
    const Diagnosis d = diagnoseHeld(f.root(), c.device.mid(5), c.device);
    EXPECT_EQ(d.details, c.details);
    EXPECT_EQ(d.brief, c.brief);
}

// A holder is found through a lock file holding a pid, whether space-padded or followed by more
// lines, or through an fd link to the device. Qt's lock name flattens the path after /dev/,
// turning "serial/by-id/x" into serial_by-id_x. A by-id link also matches a lock of the device it
// leads to. A longer name comes from the exe link (dropping " (deleted)") or the first argument
// when it extends comm; an unrelated one is ignored. A lock whose pid has no process is stale, and
// one for another device shows nobody.
INSTANTIATE_TEST_SUITE_P(
    Holders, Held,
    ::testing::Values(
        HeldCase{"UucpLockFile",
                 {"var/lock/LCK..ttyUSB0", "      4242\n"},
                 {4242, "minicom", {}},
                 "Порт держит программа minicom (pid 4242). Закройте её и откройте порт снова.",
                 "Порт ttyUSB0 занят программой minicom (pid 4242)"},
        HeldCase{"QtLockFileOfModemManager",
                 {"run/lock/LCK..ttyUSB0", "812\nModemManager\nhost\n"},
                 {812, "ModemManager", {}},
                 "Порт держит ModemManager (pid 812): он проверяет каждый новый порт, не модем ли "
                 "за ним, около десяти секунд после подключения. Подождите и откройте порт "
                 "снова.\nЕсли модемов нет, его можно остановить:\nsudo systemctl disable --now "
                 "ModemManager",
                 "Порт ttyUSB0 занят ModemManager — подождите десять секунд"},
        HeldCase{"OpenFileOfBrlttyInProc",
                 {},
                 {977, "brltty", {"/dev/null", "/dev/ttyUSB0"}},
                 "Порт держит brltty (pid 977), служба дисплеев Брайля: она приняла адаптер за "
                 "дисплей.\nЕсли дисплея Брайля нет, удалите её:\nsudo apt remove brltty",
                 "Порт ttyUSB0 занят brltty — удалите её, если нет дисплея Брайля"},
        HeldCase{"LongNameFromTheExecutable",
                 {"var/lock/LCK..ttyUSB0", "20845\n"},
                 {20845, "rc-configurator", {}, "/usr/bin/rc-configurator-cli (deleted)"},
                 "Порт держит программа rc-configurator-cli (pid 20845). Закройте её и откройте "
                 "порт снова.",
                 "Порт ttyUSB0 занят программой rc-configurator-cli (pid 20845)"},
        HeldCase{"LongNameFromTheFirstArgumentUnderWine",
                 {"var/lock/LCK..ttyUSB0", "20846\n"},
                 {20846,
                  "rc-configurator",
                  {},
                  "/usr/lib/wine/wine64-preloader",
                  arguments("C:\\rc\\rc-configurator-cli.exe\0watch\0COM3\0")},
                 "Порт держит программа rc-configurator-cli.exe (pid 20846). Закройте её и "
                 "откройте порт снова.",
                 "Порт ttyUSB0 занят программой rc-configurator-cli.exe (pid 20846)"},
        HeldCase{"AnExecutableOfAnotherNameIsNotTaken",
                 {"var/lock/LCK..ttyUSB0", "4243\n"},
                 {4243, "picocom", {}, "/usr/bin/python3.11", arguments("python3\0tool.py\0")},
                 "Порт держит программа picocom (pid 4243). Закройте её и откройте порт снова.",
                 "Порт ttyUSB0 занят программой picocom (pid 4243)"},
        HeldCase{"LockOfAProgramGone",
                 {"var/lock/LCK..ttyUSB0", "31337\n"},
                 {},
                 "Файл блокировки /var/lock/LCK..ttyUSB0 остался от программы, которой уже нет "
                 "(pid 31337). Удалите его:\nsudo rm /var/lock/LCK..ttyUSB0",
                 "Порт ttyUSB0 заперт старым файлом блокировки"},
        // Qt names the lock of a device below a folder by its path: LCK..pts_1 for /dev/pts/1.
        HeldCase{"QtLockFileOfAPseudoTerminal",
                 {"run/lock/LCK..pts_1", "      4242\n"},
                 {4242, "minicom", {}},
                 "Порт держит программа minicom (pid 4242). Закройте её и откройте порт снова.",
                 "Порт pts/1 занят программой minicom (pid 4242)",
                 "/dev/pts/1"},
        // A link by ID: locked by Qt under the link's path, or by a program that opened the
        // device it leads to under that device's name.
        HeldCase{"QtLockFileOfALinkByID",
                 {"run/lock/LCK..serial_by-id_usb-1a86_USB_Serial-if00-port0", "4242\n"},
                 {4242, "minicom", {}},
                 "Порт держит программа minicom (pid 4242). Закройте её и откройте порт снова.",
                 "Порт serial/by-id/usb-1a86_USB_Serial-if00-port0 занят программой minicom "
                 "(pid 4242)",
                 "/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0",
                 {"../../ttyUSB0", "dev/serial/by-id/usb-1a86_USB_Serial-if00-port0"}},
        HeldCase{"LockFileOfTheDeviceALinkLeadsTo",
                 {"var/lock/LCK..ttyUSB0", "4242\n"},
                 {4242, "minicom", {}},
                 "Порт держит программа minicom (pid 4242). Закройте её и откройте порт снова.",
                 "Порт serial/by-id/usb-1a86_USB_Serial-if00-port0 занят программой minicom "
                 "(pid 4242)",
                 "/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0",
                 {"../../ttyUSB0", "dev/serial/by-id/usb-1a86_USB_Serial-if00-port0"}},
        // A "%1" in what a process calls itself is part of its name.
        HeldCase{"ProgramNameWithAPlaceholder",
                 {"var/lock/LCK..ttyUSB0", "4242\n"},
                 {4242, "evil%1", {}},
                 "Порт держит программа evil%1 (pid 4242). Закройте её и откройте порт снова.",
                 "Порт ttyUSB0 занят программой evil%1 (pid 4242)"},
        HeldCase{"NobodyToBeSeen",
                 {"var/lock/LCK..ttyUSB1", "4242\n"},
                 {4242, "minicom", {}},
                 "Какая программа держит порт, не видно: чужие открытые файлы видны только "
                 "root.\nЗакройте другие программы, работающие с последовательными портами "
                 "(терминалы, программы прошивки, другую копию этого конфигуратора), и откройте "
                 "порт снова.",
                 "Порт ttyUSB0 занят — закройте другие программы с портами"}));

// FIFOs planted where the diagnosis reads lock files and process names: it does not hang on
// them, and a FIFO at Qt's own lock file is named with the way out.
TEST(Held, FifosWhereFilesShouldBeNeitherBlockNorCountAsHolders)
{
    struct Case
    {
        const char* what;
        const char* fifo;
        QString details;
    };
    // This text appears when the search passes the FIFO and reaches tmp/LCK..ttyUSB0, whose pid
    // 4242 has no readable process name, so that lock counts as stale.
    const QString stale =
        "Файл блокировки /tmp/LCK..ttyUSB0 остался от программы, которой уже нет (pid 4242). "
        "Удалите его:\nsudo rm /tmp/LCK..ttyUSB0";
    // A FIFO in run/lock is skipped and the search moves on. A FIFO as the comm of pid 4242 means
    // that process is not counted. A FIFO at var/lock, which the third row calls Qt's lock file,
    // gets its own message instead of the stale-lock text.
    const Case cases[] = {
        // The search goes on to the next folder, where a stale lock lies.
        {"a FIFO among the UUCP lock folders", "run/lock/LCK..ttyUSB0", stale},
        {"a FIFO as the process name", "proc/4242/comm", stale},
        {"a FIFO as Qt's lock file", "var/lock/LCK..ttyUSB0",
         "Файл блокировки /var/lock/LCK..ttyUSB0 — не обычный файл: его подложил кто-то "
         "другой, и порт через него не открыть. Удалите его:\nsudo rm /var/lock/LCK..ttyUSB0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.write("tmp/LCK..ttyUSB0", "4242\n");
        const QString fifo = f.root() + '/' + c.fifo;
        QDir().mkpath(QFileInfo(fifo).path());
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        // The diagnosis runs on its own thread so that a read blocked on a FIFO becomes a timeout
        // failure instead of hanging the whole run.
        auto diagnosis = std::async(
            std::launch::async, [&] { return diagnoseHeld(f.root(), "ttyUSB0", "/dev/ttyUSB0"); });
        if (diagnosis.wait_for(10s) == std::future_status::timeout) {
            ADD_FAILURE() << "the diagnosis hung on " << c.fifo;
            // On Linux, opening a FIFO read-write with O_NONBLOCK returns at once even when
            // nothing holds the other end.
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK);
            diagnosis.wait();
            ::close(fd);
        }
        // On a hang the failure has already been recorded above. get() then gives the details once
        // the thread has finished.
        EXPECT_EQ(diagnosis.get().details, c.details);
    }
}

// The command the person is told to paste names a lock file whose name holds a space and a
// quote as one word of the shell, quoted.
TEST(Held, AStaleLockFileWithAnOddNameIsOneWordOfTheCommand)
{
    Fixture f;
    f.write("tmp/LCK..tty'USB 0", "4242\n");
    const Diagnosis d = diagnoseHeld(f.root(), "tty'USB 0", "/dev/tty'USB 0");
    // Single quotes wrap the path, and each quote inside it becomes '\''. So /tmp/LCK..tty'USB 0
    // turns into '/tmp/LCK..tty'\''USB 0', which the shell reads as one word.
    EXPECT_TRUE(d.details.endsWith("\nsudo rm '/tmp/LCK..tty'\\''USB 0'"))
        << d.details.toStdString();
}

// The rules come in both forms. ENV{PRODUCT} gives the IDs in hex without leading zeros, as in
// 403/6001, while ATTRS idVendor and idProduct keep four digits. The rule for 10c4/ea60 exists
// only inside a comment line.
const char* const BrlttyRules =
    "# Device: 1A86:7523\n"
    "# EnableMode: ignore\n"
    "# ENV{PRODUCT}==\"10c4/ea60/*\", GOTO=\"brltty_usb_run\"\n"
    "ENV{PRODUCT}==\"1a86/7523/*\", ENV{BRLTTY_BRAILLE_DRIVER}=\"bm\", GOTO=\"brltty_usb_run\"\n"
    "ENV{PRODUCT}==\"403/6001/*\", ENV{BRLTTY_BRAILLE_DRIVER}=\"at\", GOTO=\"brltty_usb_run\"\n"
    "SUBSYSTEM==\"usb\", ATTRS{idVendor}==\"0921\", ATTRS{idProduct}==\"1200\", "
    "GOTO=\"brltty_usb_run\"\n";

// Only the name and the two IDs are set. Every other PortInfo field keeps its default.
PortInfo adapter(const char* vendor, const char* product)
{
    PortInfo port;
    port.name = "ttyUSB0";
    port.vendorId = vendor;
    port.productId = product;
    return port;
}

// An adapter claimed by a live rule that vanished 800 ms after appearing is blamed on that rule by
// its full path. The 800 ms is shown as "1 с". Both ways out are given: removing the service, or
// masking the rule in /etc.
TEST(Vanished, BrlttysRuleForTheAdapterIsNamedWithTheWayOut)
{
    Fixture f;
    f.write("usr/lib/udev/rules.d/85-brltty.rules", BrlttyRules);
    const QString advice = "Так бывает, когда его забирает brltty, служба дисплеев Брайля: её "
                           "правило udev /usr/lib/udev/rules.d/85-brltty.rules подходит к этому "
                           "адаптеру.\nЕсли дисплея Брайля нет, удалите brltty:\nsudo apt remove "
                           "brltty\nили отключите это правило:\nsudo ln -s /dev/null "
                           "/etc/udev/rules.d/85-brltty.rules";
    const Diagnosis ch340 = diagnoseVanished(f.root(), adapter("1a86", "7523"), 800ms);
    EXPECT_EQ(ch340.details,
              "Адаптер 1a86:7523 появился как ttyUSB0 и пропал через 1 с. " + advice);
    EXPECT_EQ(ch340.brief, QString("ttyUSB0 пропал сразу после подключения — его забирает brltty"));

    // Leading zeros as udev's PRODUCT leaves them out, and as the ID attributes keep them.
    EXPECT_TRUE(diagnoseVanished(f.root(), adapter("0403", "6001"), 2500ms).found());
    EXPECT_TRUE(diagnoseVanished(f.root(), adapter("0921", "1200"), 2500ms).found());

    // Not brltty's: a rule commented out, an adapter it does not name, one that stayed a while,
    // one without IDs.
    EXPECT_FALSE(diagnoseVanished(f.root(), adapter("10c4", "ea60"), 800ms).found());
    EXPECT_FALSE(diagnoseVanished(f.root(), adapter("2e8a", "000a"), 800ms).found());
    // 2500 ms still counts as vanishing at once, but 30 s does not, so the cutoff lies somewhere
    // between the two.
    EXPECT_FALSE(diagnoseVanished(f.root(), adapter("1a86", "7523"), 30s).found());
    EXPECT_FALSE(diagnoseVanished(f.root(), adapter("", ""), 800ms).found());
}

// udev reads a rule file of one name from the first folder that has it: /etc, /run, /usr/lib.
TEST(Vanished, ARuleMaskedInAnEarlierFolderIsNotBlamed)
{
    // Returns only the details text, which is empty when nothing is found.
    const auto blamed = [](Fixture& f) {
        return diagnoseVanished(f.root(), adapter("1a86", "7523"), 800ms).details;
    };
    // For both /etc and /run, a /dev/null link with the same file name masks the /usr/lib copy, so
    // nothing is blamed. Once a real file with the rules replaces the link, the rule is blamed
    // under that folder's path.
    for (const char* folder : {"etc", "run"}) {
        SCOPED_TRACE(folder);
        Fixture f;
        f.write("usr/lib/udev/rules.d/85-brltty.rules", BrlttyRules);
        const QString mask = QString("%1/udev/rules.d/85-brltty.rules").arg(folder);
        f.link("/dev/null", mask);
        EXPECT_EQ(blamed(f), QString());
        // A file of the same name that still claims the adapter is the one named.
        ASSERT_TRUE(QFile::remove(f.root() + '/' + mask));
        f.write(mask, BrlttyRules);
        EXPECT_TRUE(blamed(f).contains(
            QString("правило udev /%1/udev/rules.d/85-brltty.rules ").arg(folder)))
            << blamed(f).toStdString();
    }
    // A mask of another name masks nothing.
    Fixture f;
    f.write("usr/lib/udev/rules.d/85-brltty.rules", BrlttyRules);
    // The mask has a different number, 86 instead of 85, so the /usr/lib file is still read and
    // blamed.
    f.link("/dev/null", "etc/udev/rules.d/86-brltty.rules");
    EXPECT_TRUE(blamed(f).contains("правило udev /usr/lib/udev/rules.d/85-brltty.rules "));
}

TEST(Vanished, WithoutBrlttysRulesFindsNothing)
{
    Fixture f;
    // This file matches the adapter's PRODUCT, but neither its name nor its content mentions
    // brltty, and the diagnosis finds nothing.
    f.write("usr/lib/udev/rules.d/60-serial.rules", "ENV{PRODUCT}==\"1a86/7523/*\"\n");
    EXPECT_FALSE(diagnoseVanished(f.root(), adapter("1a86", "7523"), 800ms).found());
}

// These texts are fixed and only the port name is filled in. A missing port lists the others
// separated by commas, or says there are none. A name given as a path gets a "check the path" text
// instead.
TEST(WindowsTexts, HeldAndMissing)
{
    const Diagnosis held = diagnoseHeldOnWindows("COM3");
    EXPECT_EQ(held.details, QString("Порт COM3 уже открыт другой программой: терминалом, "
                                    "программой прошивки или другой копией этого "
                                    "конфигуратора.\nЗакройте её и откройте порт снова."));
    EXPECT_EQ(held.brief, QString("Порт COM3 занят — закройте другую программу"));

    const Diagnosis missing = diagnoseMissing("COM7", QStringList{"COM1", "COM3"});
    EXPECT_EQ(missing.details, QString("Порта COM7 нет: адаптер отключён или для него не "
                                       "установлен драйвер.\nЕсть порты: COM1, COM3."));
    EXPECT_EQ(missing.brief, QString("Порта COM7 нет; есть COM1, COM3"));
    EXPECT_EQ(diagnoseMissing("COM7", QStringList{}).details,
              QString("Порта COM7 нет: адаптер отключён или для него не установлен "
                      "драйвер.\nДругих портов сейчас нет."));
    EXPECT_EQ(diagnoseMissing("COM7", QStringList{}).brief,
              QString("Порта COM7 нет — адаптер отключён?"));
    const Diagnosis path = diagnoseMissing("/dev/serial/by-id/usb-x", QStringList{"ttyS0"});
    EXPECT_EQ(path.details, QString("Файла устройства /dev/serial/by-id/usb-x нет: проверьте "
                                    "путь.\nЕсть порты: ttyS0."));
    EXPECT_EQ(path.brief, QString("Файла устройства /dev/serial/by-id/usb-x нет"));
}

} // namespace
