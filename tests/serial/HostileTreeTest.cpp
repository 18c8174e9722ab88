// Trees that a broken system or another user could leave where the port list and the open
// diagnosis read (names with control characters and line breaks, names too long for a path,
// links in a loop, FIFOs where files should be): every reader comes back within a deadline, and
// what it says holds no control character read from the tree.
#include "FakeSysfs.h"
#include "OpenDiagnosis.h"
#include "SysfsPorts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const FakeUsb Ch340{"1a86", "7523", "QinHeng", "CH340 serial converter", "A1", "ch341"};
const QString UsbFolder = "sys/devices/pci0000:00/0000:00:14.0/usb1/1-1";
const QString TtyFolder = UsbFolder + "/1-1:1.0/ttyUSB0/tty/ttyUSB0";

// The sound tree each case spoils: a CH340 on ttyUSB0 and a UART on ttyS0, the device files, the
// group database, a lock file and its holder, another process with the port open, and brltty's
// rule for the adapter.
class Tree : public FakeSysfs
{
public:
    Tree()
    {
        addUsb("ttyUSB0", Ch340);
        addUart("ttyS0", 4);
        write("dev/ttyUSB0", "");
        write("dev/ttyS0", "");
        link(root() + "/sys/class/tty", "sys/dev/char/188:0/subsystem");
        write("run/udev/data/c188:0", "E:ID_VENDOR_FROM_DATABASE=QinHeng Electronics\n");
        write("etc/group", "dialout:x:20:alice\n");
        write("etc/passwd", "alice:x:1000:1000::/home/alice:/bin/bash\n");
        write("var/lock/LCK..ttyUSB0", "4242\n");
        write("proc/4242/comm", "minicom\n");
        write("proc/4242/cmdline", QByteArray("minicom\0-D\0/dev/ttyUSB0\0", 24));
        link("/usr/bin/minicom", "proc/4242/exe");
        link(root() + "/dev/ttyUSB0", "proc/4243/fd/3");
        write("proc/4243/comm", "screen\n");
        write("usr/lib/udev/rules.d/85-brltty.rules",
              "ENV{PRODUCT}==\"1a86/7523/*\", GOTO=\"brltty_usb_run\"\n");
    }

    QString full(const QString& path) const { return root() + '/' + path; }

    void link(const QString& target, const QString& path)
    {
        remove(path);
        QDir().mkpath(QFileInfo(full(path)).path());
        QFile::link(target, full(path));
    }

    // A FIFO in place of whatever path was.
    void fifo(const QString& path)
    {
        remove(path);
        QDir().mkpath(QFileInfo(full(path)).path());
        ASSERT_EQ(::mkfifo(QFile::encodeName(full(path)).constData(), 0644), 0)
            << path.toStdString();
    }

    // path and path~ leading to each other.
    void loop(const QString& path)
    {
        link(full(path) + '~', path);
        link(full(path), path + '~');
    }

    void remove(const QString& path)
    {
        const QFileInfo info(full(path));
        if (info.isDir() && !info.isSymLink())
            QDir(full(path)).removeRecursively();
        else
            ::unlink(QFile::encodeName(full(path)).constData());
    }

    // Opens the other end of every FIFO in the tree, so that a reader stuck on one goes on.
    void releaseFifos() const
    {
        QDirIterator it(root(),
                        QDir::System | QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat info
            {};
            if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode))
                ::close(::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK));
        }
    }
};

// A text as it would be shown, with its controls written out, for the failure message.
std::string visible(const QString& text)
{
    std::string shown;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            shown += "\\x" + QString::number(c.unicode(), 16).rightJustified(2, '0').toStdString();
        else
            shown += QString(c).toStdString();
    }
    return shown;
}

// What the readers said: every text they give to be shown, with where it came from.
struct Said
{
    QStringList listed; // the port list's names
    std::vector<std::pair<std::string, QString>> texts;

    void add(const std::string& from, const QString& text) { texts.emplace_back(from, text); }
};

// Everything that reads the tree, over the ports sysfs lists and the names given.
Said readAll(const QString& root, const QStringList& names)
{
    Said said;
    const std::optional<QStringList> ports = sysfsPorts(root);
    QStringList all = names;
    for (const QString& port : ports.value_or(QStringList()))
        if (!all.contains(port))
            all << port;
    said.listed = ports.value_or(QStringList());
    Session session;
    session.uid = 1000;
    session.groups = {1000};
    for (const PortInfo& info : sysfsDescribe(root, all)) {
        const std::string of = " of " + visible(info.name);
        said.add("label" + of, portLabel(info));
        said.add("brief" + of, portBrief(info));
        said.add("details" + of, portDetails(info));
        said.add("serial number" + of, info.serialNumber);
        said.add("driver" + of, info.driver);
        said.add("vanished" + of, diagnoseVanished(root, info, 1s).details);
    }
    for (const QString& name : names) {
        const QString device = "/dev/" + name;
        for (const Diagnosis& d :
             {diagnoseNoRights(root, device, session), diagnoseHeld(root, name, device),
              diagnoseNotSerial(root, device)}) {
            said.add("diagnosis of " + visible(name), d.details);
            said.add("diagnosis brief of " + visible(name), d.brief);
        }
    }
    return said;
}

struct HostileCase
{
    const char* what;
    std::function<void(Tree&)> spoil;
    QStringList names = {"ttyUSB0", "ttyS0"}; // given to the diagnoses, as a person would
    QStringList controlsAllowedIn = {};       // names given that hold controls of their own
};

std::ostream& operator<<(std::ostream& os, const HostileCase& c)
{
    return os << c.what;
}

class Hostile : public ::testing::TestWithParam<HostileCase>
{};

TEST_P(Hostile, EveryReaderComesBackAndShowsNoControlFromTheTree)
{
    const HostileCase& c = GetParam();
    auto tree = std::make_shared<Tree>();
    c.spoil(*tree);
    ASSERT_FALSE(HasFatalFailure());

    // The readers run on a thread of their own; one stuck past the deadline fails the test, and
    // the tree's FIFOs are then opened from the other end so that it can end.
    auto result = std::make_shared<std::promise<Said>>();
    std::future<Said> said = result->get_future();
    std::thread reader(
        [tree, result, names = c.names] { result->set_value(readAll(tree->root(), names)); });
    if (said.wait_for(20s) == std::future_status::timeout) {
        ADD_FAILURE() << "a reader hung on the tree";
        tree->releaseFifos();
        if (said.wait_for(10s) == std::future_status::timeout) {
            reader.detach(); // the tree stays while the thread holds it
            return;
        }
    }
    reader.join();

    const Said got = said.get();
    EXPECT_FALSE(got.texts.empty());
    for (const QString& name : got.listed)
        for (const QChar ch : name)
            EXPECT_NE(ch.category(), QChar::Other_Control) << "listed: " << visible(name);
    for (const auto& [from, text] : got.texts) {
        QString bare = text;
        for (const QString& name : c.controlsAllowedIn)
            bare.remove(name);
        bare.remove('\n'); // the details' own line breaks
        for (const QChar ch : bare)
            EXPECT_NE(ch.category(), QChar::Other_Control) << from << ": " << visible(text);
    }
}

const QByteArray Controls = "\x1B]52;c;eA==\x07\x1B[2J\r\n\xC2\x9B";

INSTANTIATE_TEST_SUITE_P(
    Trees, Hostile,
    ::testing::Values(
        HostileCase{"ControlCharactersInNamesAndTexts",
                    [](Tree& t) {
                        const QString odd = QString::fromUtf8("ttyUSB\x1B[2J\n1");
                        FakeUsb usb = Ch340;
                        usb.manufacturer = "Qin" + Controls;
                        usb.product = Controls + "CH340";
                        usb.serial = "A" + Controls;
                        t.addUsb(odd, usb);
                        t.write("dev/" + odd, "");
                        t.write("proc/4242/comm", "mini\x1B[2J\ncom\n");
                        t.write("proc/4242/cmdline", "mini\x1B[2J\ncom-extra");
                        t.write("run/udev/data/c188:0", "E:ID_MODEL_FROM_DATABASE=CH\x1B[2J\x07\n");
                        t.write(QString::fromUtf8("usr/lib/udev/rules.d/85-brltty\x1B\n.rules"),
                                "ENV{PRODUCT}==\"1a86/7523/*\", GOTO=\"x\"\n");
                        t.remove("usr/lib/udev/rules.d/85-brltty.rules");
                        t.write("etc/group", "dial\x1B[2Jout:x:" + QByteArray::number(::getgid()) +
                                                 ":al\nice\n");
                    },
                    {"ttyUSB0", QString::fromUtf8("ttyUSB\x1B[2J\n1")},
                    {QString::fromUtf8("ttyUSB\x1B[2J\n1")}},
        HostileCase{"VeryLongNames",
                    [](Tree& t) {
                        // A folder chain deeper than a path may be long, the port's device in it.
                        QString deep = "sys/devices/deep";
                        for (int i = 0; i < 15; ++i)
                            deep += '/' + QString(250, QChar('a' + i % 26));
                        ASSERT_TRUE(QDir().mkpath(t.full(deep))) << "a path this long";
                        t.write(deep + "/idVendor", "1a86\n");
                        t.write(deep + "/idProduct", "7523\n");
                        t.write(deep + "/product", QByteArray(5000, 'p') + '\n');
                        t.link(t.full(deep), TtyFolder + "/device");
                        t.addUart(QString(240, 'S'), 4);
                        t.write("proc/4242/comm", QByteArray(100000, 'c'));
                        t.write("var/lock/LCK..ttyUSB0", QByteArray(100000, '9'));
                    },
                    {"ttyUSB0", "ttyS0", QString(240, 'S'), QString(5000, 'n')}},
        HostileCase{"LinkLoops",
                    [](Tree& t) {
                        for (const QString& path :
                             {TtyFolder + "/device", UsbFolder + "/1-1:1.0/driver",
                              UsbFolder + "/idVendor", UsbFolder + "/product",
                              QString("sys/devices/platform/serial8250.ttyS0/driver"),
                              QString("sys/devices/platform/serial8250.ttyS0/tty/ttyS0/type"),
                              QString("sys/class/tty/ttyS1"), QString("dev/ttyUSB0"),
                              QString("sys/dev/char/188:0/subsystem"),
                              QString("run/udev/data/c188:0"), QString("etc/group"),
                              QString("var/lock/LCK..ttyUSB0"), QString("tmp/LCK..ttyUSB0"),
                              QString("proc/4242/exe"), QString("proc/4242/comm"),
                              QString("proc/4243/fd/3"),
                              QString("usr/lib/udev/rules.d/85-brltty.rules")})
                            t.loop(path);
                        t.loop("run/udev/rules.d");
                        t.loop("proc/4244");
                    }},
        HostileCase{"FifosWhereFilesShouldBe",
                    [](Tree& t) {
                        for (const QString& path :
                             {UsbFolder + "/idVendor",
                              UsbFolder + "/idProduct",
                              UsbFolder + "/manufacturer",
                              UsbFolder + "/product",
                              UsbFolder + "/serial",
                              TtyFolder + "/dev",
                              QString("sys/devices/platform/serial8250.ttyS0/tty/ttyS0/type"),
                              QString("dev/ttyS0"),
                              QString("run/udev/data/c188:0"),
                              QString("etc/group"),
                              QString("etc/passwd"),
                              QString("var/lock/LCK..ttyUSB0"),
                              QString("run/lock/LCK..ttyUSB0"),
                              QString("tmp/LCK..ttyUSB0"),
                              QString("proc/4242/comm"),
                              QString("proc/4242/cmdline"),
                              QString("proc/4243/comm"),
                              QString("etc/udev/rules.d/85-brltty.rules"),
                              QString("usr/lib/udev/rules.d/85-brltty.rules"),
                              QString("sys/dev/char/188:0/subsystem")})
                            t.fifo(path);
                        // The tty folder itself, where the port list looks for its link.
                        t.fifo("sys/class/tty/ttyS9");
                    }}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.what; });

} // namespace
